// The companion window for real work: where it opens, the history kept
// across runs and its undo, the process and cycle panel, the charts at every
// zoom, the keyboard. The user's data and settings live in a scratch folder.
#include <cmath>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>

#include "calc/Calculo.h"
#include "calc/Processo.h"
#include "diagramas/Diagrama.h"
#include "diagramas/Exportacao.h"
#include "diagramas/Historico.h"
#include "diagramas/JanelaDiagramas.h"
#include "diagramas/Posicionamento.h"
#include "tests/calc/Atalhos.h"

Q_DECLARE_METATYPE(TipoDiagrama)

namespace {

// The main window's frame as the program places it: centred on the screen.
QRect PrincipalCentrada(const QRect& tela, QSize quadro)
{
    return QRect(tela.x() + (tela.width() - quadro.width()) / 2, tela.y() + (tela.height() - quadro.height()) / 2,
                 quadro.width(), quadro.height());
}

const QSize QUADRO_PRINCIPAL(643, 488);  // px, the main window outside

bool PassoRedondo125(double passo)
{
    const double mantissa = passo / std::pow(10.0, std::floor(std::log10(passo) + 1e-9));
    return std::fabs(mantissa - 1.0) < 1e-9 || std::fabs(mantissa - 2.0) < 1e-9 || std::fabs(mantissa - 5.0) < 1e-9;
}

Pedido PedidoDe(int opcao, double pressao, double valor)
{
    return PedidoDeOpcao(opcao, pressao, valor);
}

}  // namespace

class TestCompanheira : public QObject {
    Q_OBJECT

private:
    std::optional<QTemporaryDir> pasta;
    JanelaDiagramas* janela = nullptr;

    void Acrescentar(JanelaDiagramas& j, int opcao, double pressao, double valor)
    {
        const Pedido pedido = PedidoDe(opcao, pressao, valor);
        j.AcrescentarEstado(pedido, Calcular(pedido));
    }

    // The Rankine cycle of Moran and Shapiro's Example 8.1, state by state as a
    // user types it, the first state again at the end.
    void CicloDeRankine(JanelaDiagramas& j)
    {
        const EstadoJanela e1 = CalcularOpcao(4, 80, 1.0);
        const EstadoJanela e3 = CalcularOpcao(4, 0.08, 0.0);
        Acrescentar(j, 4, 80, 1.0);
        Acrescentar(j, 3, 0.08, static_cast<double>(e1.entropia));
        Acrescentar(j, 4, 0.08, 0.0);
        Acrescentar(j, 3, 80, static_cast<double>(e3.entropia));
        Acrescentar(j, 4, 80, 1.0);
    }

private slots:
    void init()
    {
        pasta.emplace();
        qputenv("XDG_DATA_HOME", QFile::encodeName(pasta->filePath("dados")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(pasta->filePath("config")));
        QVERIFY(JanelaDiagramas::CaminhoDoHistorico().startsWith(pasta->path()));
        janela = new JanelaDiagramas;
    }

    void cleanup()
    {
        delete janela;
        janela = nullptr;
        pasta.reset();
    }

    // ------------------------------------------------------------ placement

    // At the screens of a laptop, a desktop and a large screen at scale 2 (in
    // its logical pixels), with the main window centred: beside it when the
    // strip holds the companion's least size, else in the largest strip; never
    // over the main window, always within the screen.
    void lugar_data()
    {
        QTest::addColumn<QRect>("tela");
        QTest::addColumn<QSize>("principal");
        QTest::addColumn<QString>("lado");
        QTest::newRow("1366x768") << QRect(0, 0, 1366, 768) << QUADRO_PRINCIPAL << "direita";
        QTest::newRow("1600x900") << QRect(0, 0, 1600, 900) << QUADRO_PRINCIPAL << "direita";
        QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << QUADRO_PRINCIPAL << "direita";
        QTest::newRow("2560x1440 a 2x") << QRect(0, 0, 1280, 720) << QUADRO_PRINCIPAL << "direita";
        QTest::newRow("com painel e moldura") << QRect(0, 32, 1600, 868) << QSize(649, 520) << "direita";
        QTest::newRow("segunda tela") << QRect(1920, 0, 1920, 1080) << QUADRO_PRINCIPAL << "direita";
        // A main window too wide to leave room beside it: below.
        QTest::newRow("sem lado") << QRect(0, 0, 800, 1000) << QSize(700, 300) << "abaixo";
    }

    void lugar()
    {
        QFETCH(QRect, tela);
        QFETCH(QSize, principal);
        QFETCH(QString, lado);
        const QRect fora = PrincipalCentrada(tela, principal);
        const QSize minimo = JanelaDiagramas::TamanhoMinimo();
        const QRect lugar = LugarDaCompanheira(tela, fora, JanelaDiagramas::TamanhoDesejado(), minimo);
        QVERIFY2(tela.contains(lugar), qPrintable(QString("%1,%2 %3x%4").arg(lugar.x()).arg(lugar.y()).arg(lugar.width()).arg(lugar.height())));
        QVERIFY(!lugar.intersects(fora));
        QVERIFY(lugar.width() <= JanelaDiagramas::TamanhoDesejado().width());
        if (lado == "direita") {
            QCOMPARE(lugar.left(), fora.right() + 1);
            QCOMPARE(lugar.top(), std::clamp(fora.top(), tela.top(), tela.bottom() - lugar.height() + 1));
            // As large as the strip allows.
            QCOMPARE(lugar.width(), std::min(JanelaDiagramas::TamanhoDesejado().width(), tela.right() - fora.right()));
        } else {
            QCOMPARE(lugar.top(), fora.bottom() + 1);
            QCOMPARE(lugar.width(), std::min(JanelaDiagramas::TamanhoDesejado().width(), tela.width()));
        }
        QVERIFY(lugar.width() >= std::min(minimo.width(), tela.right() - fora.right()));
    }

    void lugarSalvo()
    {
        const QRect tela(0, 0, 1600, 900);
        const QRect fora = PrincipalCentrada(tela, QUADRO_PRINCIPAL);
        const QSize minimo = JanelaDiagramas::TamanhoMinimo();
        QVERIFY(LugarSalvoServe(QRect(1150, 10, 440, 800), tela, fora, minimo));
        QVERIFY(!LugarSalvoServe(QRect(1150, 10, 500, 800), tela, fora, minimo));  // past the right edge
        QVERIFY(!LugarSalvoServe(QRect(900, 10, 440, 800), tela, fora, minimo));   // over the main window
        QVERIFY(!LugarSalvoServe(QRect(1150, 10, 200, 800), tela, fora, minimo));  // smaller than it may be
        QVERIFY(!LugarSalvoServe(QRect(), tela, fora, minimo));
    }

    // The window remembers where it was, and is placed anew when that no longer fits.
    void lugarLembrado()
    {
        // A main window at the left of whatever screen the platform has.
        QWidget principal;
        const QRect disponivel = principal.screen()->availableGeometry();
        principal.resize(disponivel.width() / 3, disponivel.height() / 2);
        principal.move(disponivel.topLeft());
        principal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principal));
        janela->MostrarAoLado(principal);
        QVERIFY(QTest::qWaitForWindowExposed(janela));
        QVERIFY(!janela->frameGeometry().intersects(principal.frameGeometry()));
        QVERIFY(janela->screen()->availableGeometry().contains(janela->frameGeometry()));
        // Moved by the user, once the window has settled: that place next time.
        QTest::qWait(2600);
        const QRect pretendido = janela->QuadroPretendido();
        janela->setGeometry(QRect(janela->geometry().topLeft() + QPoint(10, 20), janela->geometry().size() - QSize(20, 30)));
        QVERIFY(QTest::qWaitFor([&] { return janela->frameGeometry() != pretendido; }));
        const QRect escolhido = janela->frameGeometry();
        janela->hide();
        delete janela;
        janela = new JanelaDiagramas;
        janela->MostrarAoLado(principal);
        QCOMPARE(janela->QuadroPretendido(), escolhido);

        // A place that no longer fits the screen is not restored.
        janela->hide();
        delete janela;
        const QRect tela = principal.screen()->availableGeometry();
        QSettings(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/diagramas.ini",
                  QSettings::IniFormat)
            .setValue("janela/quadro", QRect(tela.right() - 100, 0, 800, 600));
        janela = new JanelaDiagramas;
        janela->MostrarAoLado(principal);
        QVERIFY(tela.contains(janela->QuadroPretendido()));
        QVERIFY(!janela->QuadroPretendido().intersects(principal.frameGeometry()));
    }

    // ------------------------------------------------------------ the history on disk

    void historicoSobreviveAoFim()
    {
        Acrescentar(*janela, 1, 80, 480);
        Acrescentar(*janela, 3, 0.01, 17.5);  // does not converge
        Acrescentar(*janela, 1, 250, 1500);   // both capped
        const std::vector<EntradaHistorico> antes = janela->Historico().Entradas();
        delete janela;  // writes what is unsaved
        janela = nullptr;
        QFile arquivo(JanelaDiagramas::CaminhoDoHistorico());
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QVERIFY(arquivo.readAll().startsWith("opcao,pressao_bar,valor,v_m3kg,"));
        // Nothing but the file: no temporary left behind.
        QCOMPARE(QDir(QFileInfo(arquivo).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);

        janela = new JanelaDiagramas;
        const std::vector<EntradaHistorico>& depois = janela->Historico().Entradas();
        QCOMPARE(depois.size(), antes.size());
        for (std::size_t i = 0; i < antes.size(); ++i) {
            const EstadoJanela& a = antes[i].resposta.estado;
            const EstadoJanela& b = depois[i].resposta.estado;
            for (const auto membro : {&EstadoJanela::volume, &EstadoJanela::temperatura, &EstadoJanela::pressao,
                                      &EstadoJanela::energia, &EstadoJanela::entalpia, &EstadoJanela::entropia,
                                      &EstadoJanela::exergia, &EstadoJanela::metatitulo})
                QCOMPARE(static_cast<double>(b.*membro), static_cast<double>(a.*membro));
            QCOMPARE(b.regiao, a.regiao);
            QCOMPARE(b.naoConvergiu, a.naoConvergiu);
            QCOMPARE(b.foraDaFaixa, a.foraDaFaixa);
            QCOMPARE(depois[i].pedido.opcao, antes[i].pedido.opcao);
            QCOMPARE(DadosDoPedido(depois[i].pedido), DadosDoPedido(antes[i].pedido));
            QCOMPARE(TextoDaResposta(depois[i].resposta, "; "), TextoDaResposta(antes[i].resposta, "; "));
        }
        QVERIFY(janela->Mensagem().isEmpty());
        // The states read back are not this session's: nothing to analyse yet.
        QVERIFY(janela->EstadosDaAnalise().empty());
    }

    // Written after each change, off the window's thread, whole or not at all.
    void gravadoAposCadaEstado()
    {
        QSignalSpy gravado(janela, &JanelaDiagramas::HistoricoGravado);
        Acrescentar(*janela, 1, 10, 200);
        QVERIFY(gravado.wait(5000));
        QCOMPARE(gravado.front().front().toBool(), true);
        QFile arquivo(JanelaDiagramas::CaminhoDoHistorico());
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QCOMPARE(arquivo.readAll().count('\n'), 2);
    }

    // A damaged file is set aside with a message, never overwritten unseen.
    void arquivoDanificado_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<int>("lidos");
        QTest::addColumn<bool>("renomeado");  // set aside whole (else copied, the readable rows kept)
        QTest::newRow("lixo") << QByteArray("\x01\x02 não é um csv\n") << 0 << true;
        QTest::newRow("outras colunas") << QByteArray("a,b,c\n1,2,3\n") << 0 << true;
        QByteArray meio = TextoCsvDoHistorico({{PedidoDe(1, 80, 480), Calcular(PedidoDe(1, 80, 480))},
                                               {PedidoDe(1, 10, 200), Calcular(PedidoDe(1, 10, 200))}})
                              .c_str();
        meio.insert(meio.indexOf('\n') + 1, "1,80,abc,1,2,3\n");
        QTest::newRow("uma linha ilegível") << meio << 2 << false;
        QByteArray cortado = TextoCsvDoHistorico({{PedidoDe(1, 80, 480), Calcular(PedidoDe(1, 80, 480))}}).c_str();
        cortado.chop(20);
        QTest::newRow("cortado no meio") << cortado << 0 << false;
    }

    void arquivoDanificado()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(int, lidos);
        QFETCH(bool, renomeado);
        delete janela;
        janela = nullptr;
        const QString caminho = JanelaDiagramas::CaminhoDoHistorico();
        QVERIFY(QDir().mkpath(QFileInfo(caminho).absolutePath()));
        QFile arquivo(caminho);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(conteudo);
        arquivo.close();

        janela = new JanelaDiagramas;
        QCOMPARE(static_cast<int>(janela->Historico().Entradas().size()), lidos);
        QVERIFY(!janela->Mensagem().isEmpty());
        const QStringList guardados = QDir(QFileInfo(caminho).absolutePath())
                                          .entryList({"historico.csv.danificado-*"}, QDir::Files);
        QCOMPARE(guardados.size(), 1);
        QVERIFY2(janela->Mensagem().contains(guardados.front()), qPrintable(janela->Mensagem()));
        QFile guardado(QFileInfo(caminho).absolutePath() + "/" + guardados.front());
        QVERIFY(guardado.open(QIODevice::ReadOnly));
        QCOMPARE(guardado.readAll(), conteudo);
        QCOMPARE(QFile::exists(caminho), !renomeado);
    }

    // ------------------------------------------------------------ named histories

    void salvarComoEAbrir()
    {
        Acrescentar(*janela, 1, 80, 480);
        Acrescentar(*janela, 4, 10, 0.5);
        const QString nomeado = pasta->filePath("caldeira.csv");
        janela->ExportarCsv(nomeado);
        janela->Limpar();
        Acrescentar(*janela, 1, 1, 100);

        janela->AbrirHistorico(nomeado);
        QCOMPARE(janela->Historico().rowCount(), 2);
        QVERIFY(janela->Mensagem().contains("caldeira.csv"));
        QVERIFY(janela->Desfazer());
        QCOMPARE(janela->Historico().rowCount(), 1);

        // A batch's output opens too; its failed rows are left out and said.
        QFile lote(pasta->filePath("lote.csv"));
        QVERIFY(lote.open(QIODevice::WriteOnly));
        lote.write(TextoCsvDoHistorico({{PedidoDe(2, 10, 3000), Calcular(PedidoDe(2, 10, 3000))}}).c_str());
        lote.write("4,10,1.5,,,,,,,,,,,O título deve estar entre 0 e 1.\n");
        lote.close();
        janela->AbrirHistorico(lote.fileName());
        QCOMPARE(janela->Historico().rowCount(), 1);
        QVERIFY(janela->Mensagem().contains("1 linha(s) de cálculos que falharam"));

        // Not a history: refused, and the history stays.
        QFile outro(pasta->filePath("outro.csv"));
        QVERIFY(outro.open(QIODevice::WriteOnly));
        outro.write("x,y\n1,2\n");
        outro.close();
        QVERIFY_THROWS_EXCEPTION(ErroHistorico, janela->AbrirHistorico(outro.fileName()));
        QVERIFY_THROWS_EXCEPTION(ErroExportacao, janela->AbrirHistorico(pasta->filePath("nao-existe.csv")));
        QCOMPARE(janela->Historico().rowCount(), 1);
    }

    // The undone Limpar is written back to the file too.
    void desfazerLimparVoltaAoArquivo()
    {
        Acrescentar(*janela, 1, 80, 480);
        Acrescentar(*janela, 1, 10, 200);
        janela->GravarAgora();
        janela->Limpar();
        janela->GravarAgora();
        QFile arquivo(JanelaDiagramas::CaminhoDoHistorico());
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QCOMPARE(arquivo.readAll().count('\n'), 1);
        arquivo.close();
        QVERIFY(janela->Desfazer());
        QVERIFY(!janela->Desfazer());
        janela->GravarAgora();
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QCOMPARE(arquivo.readAll().count('\n'), 3);
    }

    // ------------------------------------------------------------ the table

    void tabelaComDezDigitos()
    {
        Acrescentar(*janela, 1, 80, 480);
        ModeloHistorico& h = janela->Historico();
        const auto coluna = [&](const char* nome) {
            for (int c = 0; c < h.columnCount(); ++c)
                if (h.headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(nome))
                    return c;
            return -1;
        };
        // 80 bar computed as 79.99999999999999 is shown as 80, the region in words.
        QCOMPARE(h.data(h.index(0, coluna("Pressão (bar)"))).toString(), QString("80"));
        QCOMPARE(h.data(h.index(0, coluna("Entalpia (kJ/kg)"))).toString(), QString("3348.34679"));
        QCOMPARE(h.data(h.index(0, coluna("Região"))).toString(), QString("acima de 374,136 °C"));
        // Copied at full precision, the region as its number.
        janela->Copiar();
        const QStringList campos = QGuiApplication::clipboard()->text().split('\n')[1].split('\t');
        QCOMPARE(campos[coluna("Pressão (bar)")], QString("79.99999999999999"));
        QCOMPARE(campos[coluna("Região")], QString("4"));
    }

    // The signed exergies beside the box's magnitude, at every digit of the
    // command line's --completo columns, for a state computed now and for the
    // same state read back from the history file (which keeps only the
    // magnitude). A vapour below the atmosphere has a negative flow exergy.
    void exergiasComSinal()
    {
        Acrescentar(*janela, 1, 0.01, 25);
        Acrescentar(*janela, 1, 10, 300);
        const Resposta baixa = Calcular(PedidoDeOpcao(1, 0.01, 25, ModoCalculo::padrao, true));
        const Resposta alta = Calcular(PedidoDeOpcao(1, 10, 300, ModoCalculo::padrao, true));
        QVERIFY(baixa.completas.exergiaFluxo < 0 && baixa.completas.exergiaSistema > 0);
        // Read back from the file a state has its values only, and its
        // exergies from them: the same to within a few ulps.
        const auto conferir = [&](const ModeloHistorico& h, bool lidos) {
            const auto igual = [lidos](const QString& texto, double esperado) {
                const double valor = texto.toDouble();
                return lidos ? std::fabs(valor - esperado) <= 1e-14 * std::fabs(esperado)
                             : texto == TextoCompleto(esperado, '.');
            };
            QStringList cabecalho;
            for (int c = 0; c < h.columnCount(); ++c)
                cabecalho << h.headerData(c, Qt::Horizontal).toString();
            const int fluxo = cabecalho.indexOf(QStringLiteral("Exergia Fluxo (kJ/kg)"));
            const int sistema = cabecalho.indexOf(QStringLiteral("Exergia Sistema (kJ/kg)"));
            QVERIFY(fluxo >= 0 && sistema >= 0);
            const QStringList linhas = h.TextoTabulado({}).split('\n');
            const QStringList novo = linhas[1].split('\t'), antigo = linhas[2].split('\t');
            QVERIFY2(igual(antigo[fluxo], baixa.completas.exergiaFluxo), qPrintable(antigo[fluxo]));
            QVERIFY2(igual(antigo[sistema], baixa.completas.exergiaSistema), qPrintable(antigo[sistema]));
            QVERIFY2(igual(novo[fluxo], alta.completas.exergiaFluxo), qPrintable(novo[fluxo]));
            QVERIFY2(igual(novo[sistema], alta.completas.exergiaSistema), qPrintable(novo[sistema]));
            const QString dica = h.data(h.index(1, 0), Qt::ToolTipRole).toString();
            QVERIFY2(dica.contains(QStringLiteral("exergia de fluxo = -158.3")), qPrintable(dica));
        };
        conferir(janela->Historico(), false);
        ModeloHistorico lido('.');
        lido.Substituir(LerHistoricoCsv(janela->Historico().TextoCsv()).entradas);
        conferir(lido, true);
    }

    // The table, its copied text and the tooltips in the chosen units, every
    // number the bar state converted (checked against published factors);
    // the file keeps the batch's columns in bar; the choice survives a restart.
    void unidadesDoHistorico()
    {
        Acrescentar(*janela, 1, 80, 480);
        const std::string arquivoEmBar = janela->Historico().TextoCsv();
        const QString emBar = janela->Historico().TextoTabulado({});
        janela->EscolherUnidades(SistemaUnidades::eua);
        const ModeloHistorico& h = janela->Historico();
        QStringList cabecalho;
        for (int c = 0; c < h.columnCount(); ++c)
            cabecalho << h.headerData(c, Qt::Horizontal).toString();
        const QStringList bar = emBar.split('\n')[1].split('\t');
        const QStringList eua = h.TextoTabulado({}).split('\n')[1].split('\t');
        QCOMPARE(h.TextoTabulado({}).split('\n')[0], cabecalho.join('\t'));
        struct Caso {
            const char* coluna;
            double (*deBar)(double);
        };
        // psi = 0.45359237 kg x 9.80665 m/s2 / 0.0254^2 m2; BTU_IT/lb = 2.326 kJ/kg; ft = 0.3048 m.
        const Caso casos[] = {
            {"Pressão (psia)", [](double p) { return p * 1e5 / (0.45359237 * 9.80665 / (0.0254 * 0.0254)); }},
            {"Temperatura (°F)", [](double t) { return t * 1.8 + 32; }},
            {"Entalpia (BTU/lbm)", [](double h) { return h / 2.326; }},
            {"Exergia Fluxo (BTU/lbm)", [](double e) { return e / 2.326; }},
            {"Entropia (BTU/(lbm °F))", [](double s) { return s / 4.1868; }},
            {"Vol. Esp. (ft³/lbm)", [](double v) { return v * 0.45359237 / (0.3048 * 0.3048 * 0.3048); }},
        };
        for (const Caso& caso : casos) {
            const qsizetype c = cabecalho.indexOf(QString::fromUtf8(caso.coluna));
            QVERIFY2(c >= 0, qPrintable(cabecalho.join(" | ")));
            const double esperado = caso.deBar(bar[c].toDouble());
            QVERIFY2(std::fabs(eua[c].toDouble() - esperado) <= 4e-16 * std::fabs(esperado) * 4,
                     qPrintable(QString("%1: %2 against %3").arg(caso.coluna, eua[c]).arg(esperado, 0, 'g', 17)));
        }
        QCOMPARE(eua[cabecalho.indexOf("Temperatura (°F)")], QString("896"));
        const QString dica = h.data(h.index(0, 0), Qt::ToolTipRole).toString();
        QVERIFY2(dica.contains("psia") && dica.contains("°F") && dica.contains("BTU/lbm"), qPrintable(dica));
        QCOMPARE(h.TextoCsv(), arquivoEmBar);

        // The charts follow: axes, isobars at round psia, labels.
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela));
        QTRY_VERIFY(janela->LinhasProntas());
        const auto desenho = [&](TipoDiagrama tipo) {
            QTemporaryDir pasta;
            janela->ExportarDiagrama(tipo, pasta.filePath("d.svg"));
            QFile arquivo(pasta.filePath("d.svg"));
            return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
        };
        const QString ts = desenho(TipoDiagrama::TS);
        for (const char* texto : {"Temperatura (°F)", ">2500 psia<", ">0.2 psia<", "2372 °F"})
            QVERIFY2(ts.contains(QString::fromUtf8(texto)), texto);
        QVERIFY(!ts.contains("190 bar"));
        QVERIFY(desenho(TipoDiagrama::PH).contains("Pressão (psia)"));
        janela->EscolherUnidades(SistemaUnidades::si);
        QVERIFY(desenho(TipoDiagrama::TS).contains("Temperatura (K)"));
        janela->EscolherUnidades(SistemaUnidades::eua);

        delete janela;
        janela = new JanelaDiagramas;
        QCOMPARE(janela->Historico().UnidadesEscolhidas().sistema, SistemaUnidades::eua);
        janela->EscolherUnidades(SistemaUnidades::bar);
        QCOMPARE(janela->Historico().TextoTabulado({}), emBar);
    }

    // ------------------------------------------------------------ analysis

    // The cycle typed in this session is summed without a selection; the
    // figures are those of the one cycle analysis, at the pressures typed.
    void cicloDaSessao()
    {
        CicloDeRankine(*janela);
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela));
        std::vector<EstadoJanela> estados;
        std::vector<double> pressoes;
        for (const EntradaHistorico& e : janela->Historico().Entradas()) {
            estados.push_back(e.resposta.estado);
            pressoes.push_back(DadosDoPedido(e.pedido)[0]);
        }
        const Ciclo ciclo = AnalisarCiclo(estados, ModoCalculo::padrao, pressoes);
        const QString texto = janela->TextoDaAnalise();
        QVERIFY2(texto.contains("Estados 1 → 2 → 3 → 4 → 5 (calculados nesta sessão)"), qPrintable(texto));
        const QString eficiencia = QString::number(100.0 * ciclo.eficiencia, 'f', 2) + " %";
        QVERIFY2(texto.contains("eficiência térmica = " + eficiencia), qPrintable(texto));
        QVERIFY(eficiencia.startsWith("37."));
        QVERIFY(texto.contains("Escoamento em regime permanente"));
        QVERIFY(texto.contains("1 → 2 (expansão)"));
        QVERIFY(texto.contains("2 → 3 (pressão constante)"));
        QVERIFY(texto.contains("eficiência isentrópica = 100.00 %"));
        // The isentropic ends of turbine and pump marked on every chart.
        for (const TipoDiagrama tipo : TODOS_OS_DIAGRAMAS)
            QCOMPARE(janela->DiagramaDoTipo(tipo).Estados(CamadaEstados::ISENTROPICOS).size(), 2);
    }

    void processoDeDoisSelecionados()
    {
        Acrescentar(*janela, 1, 80, 480);
        Acrescentar(*janela, 1, 50, 300);
        const EstadoJanela e1 = CalcularOpcao(1, 80, 480);
        const double h2 = static_cast<double>(e1.entalpia) -
                          0.8 * (static_cast<double>(e1.entalpia) - static_cast<double>(CalcularOpcao(3, 1, static_cast<double>(e1.entropia)).entalpia));
        Acrescentar(*janela, 2, 1, h2);  // a turbine of 80 %
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela));
        QTableView& tabela = janela->Tabela();
        // Rows newest first: the turbine's exit and its inlet.
        tabela.selectionModel()->select(tabela.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        tabela.selectionModel()->select(tabela.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(janela->EstadosDaAnalise(), (std::vector<int>{0, 2}));
        const QString texto = janela->TextoDaAnalise();
        QVERIFY2(texto.contains("1 → 3 (expansão)"), qPrintable(texto));
        QVERIFY2(texto.contains("eficiência isentrópica = 80.00 %"), qPrintable(texto));
        QVERIFY(!texto.contains("Ciclo"));
        QCOMPARE(janela->DiagramaDoTipo(TipoDiagrama::TS).Estados(CamadaEstados::SELECIONADOS).size(), 2);
        // Joined: on the T-s chart from the inlet to the exit in a straight line.
        janela->LigarEstados(true);
        const QList<QPointF> caminho = janela->DiagramaDoTipo(TipoDiagrama::TS).Estados(CamadaEstados::CAMINHO);
        QCOMPARE(caminho.size(), 2);
    }

    // A constant-pressure step is joined along its isobar, through the dome's corners.
    void ligarPelaIsobara()
    {
        Acrescentar(*janela, 1, 10, 100);
        Acrescentar(*janela, 1, 10, 300);
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela));
        janela->LigarEstados(true);
        const Diagrama& ts = janela->DiagramaDoTipo(TipoDiagrama::TS);
        const QList<QPointF> caminho = ts.Estados(CamadaEstados::CAMINHO);
        QVERIFY(caminho.size() > 10);
        const EstadoJanela liquido = CalcularOpcao(4, 10, 0.0), vapor = CalcularOpcao(4, 10, 1.0);
        for (const EstadoJanela& canto : {liquido, vapor})
            QVERIFY(std::any_of(caminho.begin(), caminho.end(), [&](const QPointF& p) {
                return QLineF(p, Coordenadas(TipoDiagrama::TS, canto)).length() < 1e-6;
            }));
        // Level across the dome.
        for (const QPointF& p : caminho)
            if (p.x() > Coordenadas(TipoDiagrama::TS, liquido).x() + 1e-6 && p.x() < Coordenadas(TipoDiagrama::TS, vapor).x() - 1e-6)
                QVERIFY(std::fabs(p.y() - static_cast<double>(liquido.temperatura)) < 1e-3);
    }

    // ------------------------------------------------------------ charts

    // Round ticks at every zoom, and labels on the visible part of their lines.
    void zoomComMarcasRedondas_data()
    {
        QTest::addColumn<TipoDiagrama>("tipo");
        QTest::addColumn<QRectF>("area");  // in the chart's coordinates
        QTest::newRow("T-s, um canto") << TipoDiagrama::TS << QRectF(QPointF(6.123, 473.7), QPointF(7.89, 758.9));
        QTest::newRow("T-s, estreito") << TipoDiagrama::TS << QRectF(QPointF(1.2345, -72.77), QPointF(1.2399, 12.3));
        QTest::newRow("h-s") << TipoDiagrama::HS << QRectF(QPointF(5.5, 2700.3), QPointF(7.21, 3333.3));
        QTest::newRow("p-h, duas décadas") << TipoDiagrama::PH << QRectF(QPointF(2012.5, -1.3), QPointF(3111.1, 0.77));
        QTest::newRow("p-h, menos de uma") << TipoDiagrama::PH << QRectF(QPointF(800, 1.1), QPointF(900, 1.4));
    }

    void zoomComMarcasRedondas()
    {
        QFETCH(TipoDiagrama, tipo);
        QFETCH(QRectF, area);
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela));
        QTRY_VERIFY(janela->LinhasProntas());
        Diagrama& d = janela->DiagramaDoTipo(tipo);
        d.DefinirAreaVisivel(area);
        for (QAbstractAxis* eixo : d.axes()) {
            auto* valor = qobject_cast<QValueAxis*>(eixo);
            QVERIFY(valor != nullptr);
            if (eixo->type() == QAbstractAxis::AxisTypeCategory) {
                const QStringList marcas = d.Marcas(Qt::Vertical);
                QVERIFY2(marcas.size() >= 2, qPrintable(marcas.join(' ')));
                for (const QString& m : marcas) {
                    bool ok = false;
                    const double p = m.toDouble(&ok);
                    QVERIFY(ok);
                    // 1, 2 or 5 times a power of ten, or a round step of one.
                    const double mantissa = p / std::pow(10.0, std::floor(std::log10(p) + 1e-9));
                    QVERIFY2(std::fabs(mantissa * 10 - std::round(mantissa * 10)) < 1e-9, qPrintable(m));
                }
                continue;
            }
            QVERIFY2(PassoRedondo125(valor->tickInterval()), qPrintable(QString::number(valor->tickInterval())));
            const double intervalos = (valor->max() - valor->min()) / valor->tickInterval();
            QVERIFY(intervalos >= 2 && intervalos <= 10);
        }
        // Every label that shows lies in view.
        const QRectF vista = d.AreaVisivel();
        for (const QString& nome : {d.NomeIsobara(190), d.NomeIsobara(10), d.NomeIsotermaPh(300), d.NomeTitulo(0.5)}) {
            const QPointF onde = d.PosicaoDoRotulo(nome.startsWith("x") ? nome.mid(4) : nome);
            if (!onde.isNull())
                QVERIFY2(vista.contains(onde), qPrintable(nome));
        }
    }

    // Zoomed into a corner away from the 190 bar label's own place, the label
    // comes along onto the part of the isobar in view.
    void rotuloSegueALinha()
    {
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela));
        QTRY_VERIFY(janela->LinhasProntas());
        Diagrama& d = janela->DiagramaDoTipo(TipoDiagrama::TS);
        const QString nome = d.NomeIsobara(190);
        const QPointF antes = d.PosicaoDoRotulo(nome);
        QVERIFY(!antes.isNull());
        const QRectF canto(QPointF(5.8, 400), QPointF(6.6, 560));  // the 190 bar isobar above its dome
        QVERIFY(!canto.contains(antes));
        d.DefinirAreaVisivel(canto);
        const QPointF depois = d.PosicaoDoRotulo(nome);
        QVERIFY(!depois.isNull());
        QVERIFY(canto.contains(depois));
        // Where it does not pass, it is hidden.
        d.DefinirAreaVisivel(QRectF(QPointF(10, 100), QPointF(11, 150)));
        QVERIFY(d.PosicaoDoRotulo(nome).isNull());
        d.RestaurarZoom();
        QCOMPARE(d.PosicaoDoRotulo(nome), antes);
    }

    // Every state is on the chart: a warned state widens the axes; one far
    // outside is drawn on the edge with an arrow, and still answers the mouse.
    void estadosForaDoDesenho()
    {
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela));
        QTRY_VERIFY(janela->LinhasProntas());
        Acrescentar(*janela, 1, 180, -50);  // not converged, below 0 C
        const EntradaHistorico& frio = janela->Historico().Entradas().back();
        QVERIFY(frio.resposta.estado.naoConvergiu);
        for (const TipoDiagrama tipo : TODOS_OS_DIAGRAMAS) {
            Diagrama& d = janela->DiagramaDoTipo(tipo);
            QVERIFY(d.AreaCompleta().contains(Coordenadas(tipo, frio.resposta.estado)));
            QVERIFY(!d.NaBorda(0));
            QCOMPARE(d.Estados(CamadaEstados::ATUAL_SINALIZADO).size(), 1);
        }
        Pedido pedido = PedidoDe(1, 10, 200);
        Resposta longe = Calcular(pedido);
        longe.estado.entropia = 500.0L;  // as a diverged iteration may leave it
        longe.estado.naoConvergiu = true;
        janela->AcrescentarEstado(pedido, longe);
        Diagrama& ts = janela->DiagramaDoTipo(TipoDiagrama::TS);
        QVERIFY(ts.NaBorda(1));
        QCOMPARE(ts.PontoDesenhado(1).x(), ts.AreaCompleta().right());
        QVERIFY(ts.AreaCompleta().right() < 50.0);
        QCOMPARE(ts.EstadoEm(ts.mapToPosition(ts.PontoDesenhado(1))), 1);
    }

    // An export at a report's size and resolution.
    void exportarEmTamanhoEscolhido()
    {
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela));
        QTRY_VERIFY(janela->LinhasProntas());
        Acrescentar(*janela, 1, 80, 480);
        const TamanhoImagem relatorio{QSize(1890, 1181), 300};
        const QString png = pasta->filePath("relatorio.png");
        janela->ExportarDiagrama(TipoDiagrama::PH, png, relatorio);
        QImage imagem(png);
        QCOMPARE(imagem.size(), relatorio.pixels);
        QCOMPARE(imagem.dotsPerMeterX(), 11811);  // 300 per inch
        // Not blank: the dome and the labels are drawn across it.
        int escuros = 0;
        for (int y = 0; y < imagem.height(); y += 4)
            for (int x = 0; x < imagem.width(); x += 4)
                escuros += qGray(imagem.pixel(x, y)) < 100;
        QVERIFY(escuros > 1000);

        const QString svg = pasta->filePath("relatorio.svg");
        janela->ExportarDiagrama(TipoDiagrama::PH, svg, relatorio);
        QFile texto(svg);
        QVERIFY(texto.open(QIODevice::ReadOnly));
        const QString conteudo = QString::fromUtf8(texto.readAll());
        // 16 cm wide, as printed.
        const QRegularExpression largura(R"(width="([0-9.]+)mm")");
        const auto achado = largura.match(conteudo);
        QVERIFY(achado.hasMatch());
        QVERIFY2(std::fabs(achado.captured(1).toDouble() - 160.0) < 1.0, qPrintable(achado.captured(1)));
        QVERIFY(conteudo.contains("Entalpia (kJ/kg)"));
        QVERIFY_THROWS_EXCEPTION(ErroExportacao, janela->ExportarDiagrama(TipoDiagrama::TS, pasta->filePath("d.bmp"), relatorio));
    }

    // ------------------------------------------------------------ keyboard

    void cadaComandoTemAtalho()
    {
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela));
        const QList<QAction*> comandos = janela->Comandos();
        QVERIFY(comandos.size() >= 12);
        QSet<QString> teclas;
        for (QAction* acao : comandos) {
            QVERIFY2(!acao->shortcut().isEmpty(), qPrintable(acao->text()));
            const QString tecla = acao->shortcut().toString(QKeySequence::NativeText);
            QVERIFY2(acao->toolTip().contains(tecla), qPrintable(acao->toolTip()));
            QVERIFY2(!teclas.contains(tecla), qPrintable(tecla));
            teclas.insert(tecla);
        }
        // The help line names F2, zoom, the mouse and the selection.
        auto* ajuda = janela->findChild<QLabel*>("ajuda");
        QVERIFY(ajuda != nullptr);
        for (const char* parte : {"F2", "zoom", "mouse", "selecione"})
            QVERIFY2(ajuda->text().contains(parte), parte);
        for (const char* parte : {"Ctrl+0", "Ctrl+L", "Shift"})
            QVERIFY2(ajuda->toolTip().contains(parte), parte);
    }

    void atalhosFazemOQueDizem()
    {
        Acrescentar(*janela, 1, 80, 480);
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela));
        QApplication::setActiveWindow(janela);
        QVERIFY(QTest::qWaitForWindowActive(janela));
        QTableView& tabela = janela->Tabela();
        tabela.setFocus();
        QTest::keyClick(&tabela, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(janela->DiagramaMostrado(), TipoDiagrama::PH);
        QTest::keyClick(&tabela, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(janela->EstadosLigados());
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&tabela, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->text().startsWith("Nº\tOpção\t"));
        Diagrama& ph = janela->DiagramaDoTipo(TipoDiagrama::PH);
        QTRY_VERIFY(janela->LinhasProntas());
        const QRectF inteiro = ph.AreaVisivel();
        QTest::keyClick(&tabela, Qt::Key_Equal, Qt::ControlModifier);
        QVERIFY(ph.AreaVisivel().width() < inteiro.width());
        QTest::keyClick(&tabela, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(ph.AreaVisivel(), inteiro);
    }
};

QTEST_MAIN(TestCompanheira)
#include "test_companheira.moc"
