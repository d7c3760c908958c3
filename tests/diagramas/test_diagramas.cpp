// The companion window, its diagrams and its history, driven through the main
// window as a user drives them.
#include <cmath>
#include <limits>
#include <optional>

#include <QGraphicsLayout>
#include <QAbstractButton>
#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTableView>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include "calc/Calculo.h"
#include "tests/calc/Atalhos.h"
#include "calc/Csv.h"
#include "calc/Cupula.h"
#include "diagramas/Diagrama.h"
#include "diagramas/Exportacao.h"
#include "diagramas/Historico.h"
#include "diagramas/JanelaDiagramas.h"
#include "diagramas/LinhasDiagrama.h"
#include "ui/Aplicacao.h"
#include "ui/Unittvpr.h"

Q_DECLARE_METATYPE(TipoDiagrama)

namespace {

struct Entrada {
    const char* opcao;
    const char* pressao;
    const char* caixa;  // the box of the option's value
    const char* valor;
};

// Clean states of the four options, and one that does not converge (the
// two-unknown solve at 0.01 bar stops at its limit).
constexpr Entrada SUPERAQUECIDO = {"2", "10", "Eh", "3000"};
constexpr Entrada MISTURA = {"4", "10", "ETit", "0.5"};
constexpr Entrada LIQUIDO = {"1", "50", "ET", "100"};
constexpr Entrada SEM_CONVERGENCIA = {"3", "0.01", "Es", "17.5"};
// The same, by number, for the data tables.
constexpr const Entrada* ENTRADAS[] = {&SUPERAQUECIDO, &MISTURA, &LIQUIDO, &SEM_CONVERGENCIA};
enum { E_SUPERAQUECIDO, E_MISTURA, E_LIQUIDO, E_SEM_CONVERGENCIA };

// Distance in the chart's own scale (each axis divided by its extent) from a
// point to the nearest segment of a line.
double DistanciaAoPoligono(const QList<QPointF>& linha, QPointF p, double escalaX, double escalaY)
{
    double melhor = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i + 1 < linha.size(); ++i) {
        const QPointF a(linha[i].x() / escalaX, linha[i].y() / escalaY);
        const QPointF b(linha[i + 1].x() / escalaX, linha[i + 1].y() / escalaY);
        const QPointF q(p.x() / escalaX, p.y() / escalaY);
        const QPointF ab = b - a;
        const double comprimento = QPointF::dotProduct(ab, ab);
        const double u = comprimento == 0.0 ? 0.0 : std::clamp(QPointF::dotProduct(q - a, ab) / comprimento, 0.0, 1.0);
        const QPointF d = q - (a + u * ab);
        melhor = std::min(melhor, std::hypot(d.x(), d.y()));
    }
    return melhor;
}

QPointF Ponto(TipoDiagrama tipo, const EstadoJanela& e)
{
    return Coordenadas(tipo, e);
}

}  // namespace

class TestDiagramas : public QObject {
    Q_OBJECT

private:
    TFAQUATAB* janela = nullptr;
    JanelaDiagramas* diagramas = nullptr;
    std::optional<EstadoJanela> ultimo;  // the last state the main window announced
    QString caixaVista;                  // the text of the last modal box closed by Pressionar

    QTemporaryDir* pastaDoUsuario = nullptr;  // the user's data and settings, fresh for each test

    // Presses PROP with the inputs; a warning box it opens is read and closed.
    void Pressionar(const Entrada& e)
    {
        janela->Opcao->setText(e.opcao);
        janela->Ep->setText(e.pressao);
        janela->findChild<QLineEdit*>(e.caixa)->setText(e.valor);
        caixaVista.clear();
        bool examinado = false;
        QTimer::singleShot(0, [&] {
            examinado = true;
            if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                caixaVista = caixa->text();
                caixa->button(QMessageBox::Ok)->click();
            }
        });
        janela->PROP->click();
        while (!examinado)
            QCoreApplication::processEvents();
    }

    Diagrama& Ts() { return diagramas->DiagramaDoTipo(TipoDiagrama::TS); }

    // The companion on the screen with its lines drawn, at its full size
    // whatever room the test platform's screen leaves it.
    void MostrarDiagramas()
    {
        diagramas->MostrarAoLado(*janela);
        diagramas->resize(JanelaDiagramas::TamanhoDesejado());
        QVERIFY(QTest::qWaitForWindowExposed(diagramas));
        QTRY_VERIFY(diagramas->LinhasProntas());
    }

private slots:
    void initTestCase() { IniciarAplicacao(*qApp); }

    void init()
    {
        // No real user's history or settings are read or written.
        pastaDoUsuario = new QTemporaryDir;
        qputenv("XDG_DATA_HOME", QFile::encodeName(pastaDoUsuario->filePath("dados")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(pastaDoUsuario->filePath("config")));
        janela = new TFAQUATAB;
        FAQUATAB = janela;
        diagramas = new JanelaDiagramas;
        connect(janela, &TFAQUATAB::EstadoCalculado, diagramas, &JanelaDiagramas::AcrescentarEstado);
        connect(janela, &TFAQUATAB::EstadoCalculado, this,
                [this](const Pedido&, const Resposta& r) { ultimo = r.estado; });
        InstalarAtalhoDiagramas(*janela, *diagramas);
        MostrarJanelaPrincipal(*janela);
        QVERIFY(QTest::qWaitForWindowExposed(janela));
    }

    void cleanup()
    {
        delete diagramas;
        diagramas = nullptr;
        FAQUATAB = nullptr;
        delete janela;
        janela = nullptr;
        ultimo.reset();
        delete pastaDoUsuario;
        pastaDoUsuario = nullptr;
    }

    // ------------------------------------------------------------ the window

    void f2MostraEEsconde()
    {
        QVERIFY(!diagramas->isVisible());
        QTest::keyClick(janela->Ep, Qt::Key_F2);
        QVERIFY(diagramas->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(diagramas));
        QCOMPARE(diagramas->windowTitle(), QString("Diagramas e histórico"));
        QVERIFY(diagramas->isWindow());
        QVERIFY(!diagramas->isModal());
        // Beside the main window, not over it, when the screen has room.
        QVERIFY(!diagramas->frameGeometry().intersects(janela->frameGeometry()) ||
                janela->screen()->availableGeometry().width() <
                    janela->frameGeometry().width() + diagramas->frameGeometry().width());
        QTest::keyClick(janela->Ep, Qt::Key_F2);
        QVERIFY(!diagramas->isVisible());
        // F2 from inside the companion hides it as well.
        QTest::keyClick(janela->Ep, Qt::Key_F2);
        QVERIFY(diagramas->isVisible());
        QTest::keyClick(&diagramas->Tabela(), Qt::Key_F2);
        QVERIFY(!diagramas->isVisible());
        QVERIFY(janela->isVisible());
    }

    void fecharEsconde()
    {
        diagramas->MostrarAoLado(*janela);
        QVERIFY(QTest::qWaitForWindowExposed(diagramas));
        QVERIFY(diagramas->close());
        QVERIFY(!diagramas->isVisible());
        // The companion does not keep the program alive, and the main window goes on.
        QVERIFY(!diagramas->testAttribute(Qt::WA_QuitOnClose));
        Pressionar(SUPERAQUECIDO);
        QCOMPARE(diagramas->Historico().rowCount(), 1);
        // As the window system does when the active window closes.
        QApplication::setActiveWindow(janela);
        QVERIFY(QTest::qWaitForWindowActive(janela));
        QTest::keyClick(janela->Ep, Qt::Key_F2);
        QVERIFY(diagramas->isVisible());
    }

    void argumentoDiagramas()
    {
        QVERIFY(PedeDiagramas({"AquaTabr", "--diagramas"}));
        QVERIFY(!PedeDiagramas({"AquaTabr"}));
    }

    // ------------------------------------------------------------ presses

    void pressaoAcrescentaLinhaEPonto_data()
    {
        QTest::addColumn<QList<int>>("entradas");
        QTest::addColumn<bool>("ultimoSinalizado");
        QTest::newRow("um estado") << QList<int>{E_SUPERAQUECIDO} << false;
        QTest::newRow("caminho de três") << QList<int>{E_LIQUIDO, E_MISTURA, E_SUPERAQUECIDO} << false;
        QTest::newRow("sinalizado por último") << QList<int>{E_LIQUIDO, E_SEM_CONVERGENCIA} << true;
        QTest::newRow("sinalizado antes") << QList<int>{E_SEM_CONVERGENCIA, E_MISTURA} << false;
    }

    void pressaoAcrescentaLinhaEPonto()
    {
        QFETCH(QList<int>, entradas);
        QFETCH(bool, ultimoSinalizado);
        std::vector<EstadoJanela> estados;
        for (const int e : entradas) {
            Pressionar(*ENTRADAS[e]);
            QVERIFY(ultimo.has_value());
            estados.push_back(*ultimo);
        }
        const qsizetype n = entradas.size();
        ModeloHistorico& historico = diagramas->Historico();
        QCOMPARE(historico.rowCount(), n);
        // Newest first: the first row is the last press.
        QCOMPARE(historico.data(historico.index(0, 0)).toString(), QString::number(n));
        QCOMPARE(historico.data(historico.index(0, 1)).toString(), QString(ENTRADAS[entradas.back()]->opcao));
        QCOMPARE(historico.data(historico.index(n - 1, 0)).toString(), QString("1"));
        QCOMPARE(historico.data(historico.index(0, 0), Qt::ForegroundRole).isValid(), ultimoSinalizado);

        for (const TipoDiagrama tipo : {TipoDiagrama::TS, TipoDiagrama::HS}) {
            const Diagrama& d = diagramas->DiagramaDoTipo(tipo);
            QCOMPARE(d.NumeroDeEstados(), n);
            QList<QPointF> caminho;
            for (const EstadoJanela& e : estados)
                caminho.append(Ponto(tipo, e));
            // Not joined unless asked.
            QCOMPARE(d.Estados(CamadaEstados::CAMINHO).size(), 0);
            const QList<QPointF> atual = {caminho.back()};
            QCOMPARE(d.Estados(ultimoSinalizado ? CamadaEstados::ATUAL_SINALIZADO : CamadaEstados::ATUAL), atual);
            QCOMPARE(d.Estados(ultimoSinalizado ? CamadaEstados::ATUAL : CamadaEstados::ATUAL_SINALIZADO).size(), 0);
            qsizetype anteriores = 0;
            for (std::size_t i = 0; i + 1 < estados.size(); ++i) {
                const CamadaEstados camada = Sinalizado(estados[i]) ? CamadaEstados::ANTERIORES_SINALIZADOS
                                                                    : CamadaEstados::ANTERIORES;
                QVERIFY(d.Estados(camada).contains(caminho[static_cast<qsizetype>(i)]));
                ++anteriores;
            }
            QCOMPARE(d.Estados(CamadaEstados::ANTERIORES).size() +
                         d.Estados(CamadaEstados::ANTERIORES_SINALIZADOS).size(),
                     anteriores);
        }
        if (ultimoSinalizado)
            QVERIFY(!caixaVista.isEmpty());

        // Joined on request: the path passes through every state of this session, in order.
        diagramas->LigarEstados(true);
        for (const TipoDiagrama tipo : TODOS_OS_DIAGRAMAS) {
            const QList<QPointF> caminho = diagramas->DiagramaDoTipo(tipo).Estados(CamadaEstados::CAMINHO);
            QCOMPARE(caminho.isEmpty(), n < 2);
            qsizetype desde = 0;
            for (std::size_t i = 0; n >= 2 && i < estados.size(); ++i) {
                const qsizetype onde = caminho.indexOf(Ponto(tipo, estados[i]), desde);
                QVERIFY2(onde >= 0, qPrintable(QString("estado %1").arg(i + 1)));
                desde = onde;
            }
        }
    }

    // A long history: every state in its layer, the current state on top of
    // everything, and clearing leaves the chart as it was.
    void historicoLongo()
    {
        Diagrama d(TipoDiagrama::TS, '.');
        d.DefinirLinhas(LinhasDoProcesso().result());
        const qsizetype seriesIniciais = d.series().size();
        QList<QPointF> caminho;
        for (int i = 0; i < 150; ++i) {
            EstadoJanela e = CalcularOpcao(1, 1.0L + i, 120.0L + 3 * i);
            e.foraDaFaixa = i % 7 == 0;  // some flagged, to fill both layers
            d.AcrescentarEstado(e);
            caminho.append(Coordenadas(TipoDiagrama::TS, e));
        }
        QList<QPointF> desenhados = d.Estados(CamadaEstados::ANTERIORES) + d.Estados(CamadaEstados::ANTERIORES_SINALIZADOS);
        QCOMPARE(desenhados.size(), 149);
        for (qsizetype i = 0; i + 1 < caminho.size(); ++i)
            QVERIFY(desenhados.contains(caminho[i]));
        QCOMPARE(d.Estados(CamadaEstados::ANTERIORES_SINALIZADOS).size(), 22);
        QCOMPARE(d.series().back()->name(), Diagrama::NomeSinalizado());
        QCOMPARE(d.series()[d.series().size() - 2]->name(), QString("Atual"));
        d.LimparEstados();
        QCOMPARE(d.series().size(), seriesIniciais);
        QCOMPARE(d.Estados(CamadaEstados::ANTERIORES).size(), 0);

        // Put back all at once (a history read back): the same points.
        std::vector<EstadoJanela> todos;
        for (int i = 0; i < 150; ++i)
            todos.push_back(CalcularOpcao(1, 1.0L + i, 120.0L + 3 * i));
        d.DefinirEstados(todos);
        QCOMPARE(d.NumeroDeEstados(), 150);
        QCOMPARE(d.Estados(CamadaEstados::ANTERIORES).size(), 149);
        QCOMPARE(d.Estados(CamadaEstados::ATUAL), QList<QPointF>{caminho.back()});
        d.AcrescentarEstado(todos.front());
        QCOMPARE(d.Estados(CamadaEstados::ANTERIORES).size(), 150);
    }

    // The mouse over a state's point shows its values.
    void apontarMostraOsValores()
    {
        MostrarDiagramas();
        Pressionar(LIQUIDO);
        Pressionar(SUPERAQUECIDO);
        QCoreApplication::processEvents();
        QChartView* vista = nullptr;
        for (QChartView* v : diagramas->findChildren<QChartView*>())
            if (v->chart() == &Ts())
                vista = v;
        QVERIFY(vista != nullptr);
        const QList<QPointF> pontos = Ts().Estados(CamadaEstados::ANTERIORES);
        QCOMPARE(pontos.size(), 1);
        const QPointF naCena = Ts().mapToScene(Ts().mapToPosition(pontos[0]));
        const QPoint naVista = vista->mapFromScene(naCena);
        // The move as the window system delivers it (a test's cursor does not move on every platform).
        const auto mover = [vista](QPoint onde) {
            QMouseEvent movimento(QEvent::MouseMove, QPointF(onde), QPointF(vista->viewport()->mapToGlobal(onde)),
                                  Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(vista->viewport(), &movimento);
        };
        mover(naVista + QPoint(20, 20));
        QVERIFY(!QToolTip::isVisible());
        mover(naVista);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().startsWith("Estado 1 (opção 1)\np = 50 bar   t = 100 °C"), qPrintable(QToolTip::text()));
        // Away from every marker it goes.
        mover(naVista + QPoint(40, -40));
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void erroNaoAcrescentaNada()
    {
        Pressionar({"1", "abc", "ET", "480"});
        Pressionar({"4", "10", "ETit", "1.5"});
        QCOMPARE(diagramas->Historico().rowCount(), 0);
        QCOMPARE(Ts().NumeroDeEstados(), 0);
    }

    void limpar()
    {
        Pressionar(LIQUIDO);
        Pressionar(MISTURA);
        MostrarDiagramas();
        QCOMPARE(Ts().NumeroDeEstados(), 2);  // the states before the first showing are there
        QTest::keyClick(&diagramas->Tabela(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(diagramas->Historico().rowCount(), 0);
        QCOMPARE(Ts().NumeroDeEstados(), 0);
        QVERIFY(diagramas->Mensagem().contains("Histórico limpo: 2 estado(s)"));
        QVERIFY(diagramas->PodeDesfazer());
        // Ctrl+Z brings them back, on the charts too.
        QTest::keyClick(&diagramas->Tabela(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(diagramas->Historico().rowCount(), 2);
        QCOMPARE(Ts().NumeroDeEstados(), 2);
        QVERIFY(!diagramas->PodeDesfazer());
        diagramas->Limpar();
        Pressionar(SUPERAQUECIDO);
        QCOMPARE(diagramas->Historico().data(diagramas->Historico().index(0, 0)).toString(), QString("1"));
        // The message bar's button undoes as well.
        QPushButton* desfazer = nullptr;
        for (QPushButton* botao : diagramas->findChildren<QPushButton*>())
            if (botao->text() == "Desfazer")
                desfazer = botao;
        QVERIFY(desfazer != nullptr && desfazer->isVisible());
        desfazer->click();
        QCOMPARE(diagramas->Historico().rowCount(), 2);
    }

    // ------------------------------------------------------------ copy and CSV

    void copiarDaPrecisaoCompleta()
    {
        Pressionar(LIQUIDO);
        const EstadoJanela liquido = *ultimo;
        Pressionar(SUPERAQUECIDO);
        const EstadoJanela vapor = *ultimo;

        const auto conferir = [](const QString& linha, const EstadoJanela& e, char separador) {
            const QStringList campos = linha.split('\t');
            QCOMPARE(campos.size(), 16);
            // v, t, p, u, h, s, the exergy's magnitude, then after the signed
            // exergies the metaquality.
            const double esperados[8] = {double(e.volume),   double(e.temperatura), double(e.pressao),
                                         double(e.energia),  double(e.entalpia),    double(e.entropia),
                                         double(e.exergia),  double(e.metatitulo)};
            const int colunas[8] = {4, 5, 6, 7, 8, 9, 10, 13};
            for (int i = 0; i < 8; ++i) {
                QString campo = campos[colunas[i]];
                if (separador == ',')
                    campo.replace(',', '.');
                bool ok = false;
                QCOMPARE(campo.toDouble(&ok), esperados[i]);
                QVERIFY(ok);
            }
            QCOMPARE(campos[14].toInt(), e.regiao);
        };

        // Nothing selected: the header and every row, newest first.
        diagramas->Copiar();
        QStringList linhas = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(linhas.size(), 3);
        QVERIFY(linhas[0].startsWith("Nº\tOpção\t"));
        conferir(linhas[1], vapor, '.');
        conferir(linhas[2], liquido, '.');

        // One row selected: that row only.
        diagramas->Tabela().selectRow(1);
        diagramas->Copiar();
        linhas = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(linhas.size(), 2);
        conferir(linhas[1], liquido, '.');

        // With the regional decimal comma.
        diagramas->Historico().DefinirSeparador(',');
        diagramas->Copiar();
        linhas = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        QVERIFY(!linhas[1].contains('.'));
        conferir(linhas[1], liquido, ',');
    }

    void exportarCsv()
    {
        Pressionar(LIQUIDO);
        const EstadoJanela liquido = *ultimo;
        Pressionar(SEM_CONVERGENCIA);
        const EstadoJanela semConvergencia = *ultimo;
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath("historico.csv");
        diagramas->ExportarCsv(caminho);

        QFile arquivo(caminho);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        const QStringList linhas = QString::fromUtf8(arquivo.readAll()).split('\n');
        QCOMPARE(linhas.size(), 4);  // header, two rows, the empty piece after the last line end
        QVERIFY(linhas[3].isEmpty());
        std::string cabecalho;
        AcrescentarNomesCsv(cabecalho, COLUNAS_ENTRADA);
        AcrescentarNomesCsv(cabecalho, COLUNAS_ESTADO);
        AcrescentarNomesCsv(cabecalho, COLUNAS_FINAIS);
        QCOMPARE(linhas[0], QString::fromStdString(cabecalho));

        // In the order computed, the fields of the batch.
        const QStringList primeira = linhas[1].split(',');
        QCOMPARE(primeira.size(), 14);
        QCOMPARE(primeira.mid(0, 3), QStringList({"1", "50", "100"}));
        QCOMPARE(primeira[3].toDouble(), double(liquido.volume));
        QCOMPARE(primeira[7].toDouble(), double(liquido.entalpia));
        QCOMPARE(primeira[11].toInt(), liquido.regiao);
        QCOMPARE(primeira.mid(12), QStringList({"", ""}));

        const QStringList segunda = linhas[2].split(',');
        QCOMPARE(segunda.size(), 14);
        QCOMPARE(segunda.mid(0, 3), QStringList({"3", "0.01", "17.5"}));
        QCOMPARE(segunda[12], QString::fromStdString(TextoDosAvisos(semConvergencia, "; ")));
        QVERIFY(!segunda[12].isEmpty());
        QCOMPARE(segunda[13], QString());

        QVERIFY_THROWS_EXCEPTION(ErroExportacao, diagramas->ExportarCsv(pasta.filePath("nao/existe.csv")));
    }

    void avisosDosLimites()
    {
        EntradaHistorico entrada{PedidoDeOpcao(1, 250, 1500), {}};
        entrada.resposta = Calcular(entrada.pedido);
        QCOMPARE(TextoDaResposta(entrada.resposta, "; "),
                 std::string(AVISO_PRESSAO_LIMITADA) + "; " + AVISO_TEMPERATURA_LIMITADA);
        QCOMPARE(DadosDoPedido(entrada.pedido)[0], 190.0);
        QCOMPARE(DadosDoPedido(entrada.pedido)[1], 1300.0);
    }

    // ------------------------------------------------------------ export

    void exportarDiagrama_data()
    {
        QTest::addColumn<TipoDiagrama>("tipo");
        QTest::newRow("T-s") << TipoDiagrama::TS;
        QTest::newRow("h-s") << TipoDiagrama::HS;
        QTest::newRow("log p-h") << TipoDiagrama::PH;
    }

    void exportarDiagrama()
    {
        QFETCH(TipoDiagrama, tipo);
        MostrarDiagramas();
        diagramas->MostrarDiagrama(tipo);
        Pressionar(SUPERAQUECIDO);
        QCoreApplication::processEvents();
        Diagrama& d = diagramas->DiagramaDoTipo(tipo);
        // The window lays out its splitter, the view resizes the chart and the
        // chart lays out its plot area, each on a posted event: wait until
        // size and plot area hold still, so that the export and the marker's
        // place below agree.
        QTRY_VERIFY(diagramas->LinhasProntas());
        QRectF antes;
        int parado = 0;
        for (int i = 0; i < 100 && parado < 3; ++i) {
            QTest::qWait(20);
            if (d.layout() != nullptr)
                d.layout()->activate();
            const QRectF agora(QPointF(d.size().width(), d.size().height()), d.plotArea().size());
            parado = agora == antes ? parado + 1 : 0;
            antes = agora;
        }
        QVERIFY(parado >= 3);
        QTemporaryDir pasta;

        const QString svg = pasta.filePath("diagrama.SVG");
        diagramas->ExportarDiagrama(tipo, svg);
        const QSize tamanho = d.size().toSize();
        QSvgRenderer leitor(svg);
        QVERIFY(leitor.isValid());
        QCOMPARE(leitor.viewBox().size(), tamanho);
        QFile texto(svg);
        QVERIFY(texto.open(QIODevice::ReadOnly));
        const QByteArray conteudo = texto.readAll();
        const QList<const char*> rotulos = tipo == TipoDiagrama::PH
                                               ? QList<const char*>{"1300 °C", "100 °C", "Pressão (bar)", ">0.01<"}
                                               : QList<const char*>{"190 bar", "0.01 bar", "1300 °C", "Entropia (kJ/kg°C)"};
        for (const char* rotulo : rotulos)
            QVERIFY2(conteudo.contains(rotulo), rotulo);

        const QString png = pasta.filePath("diagrama.png");
        diagramas->ExportarDiagrama(tipo, png);
        QImage imagem;
        QVERIFY(imagem.load(png));
        QCOMPARE(imagem.size(), tamanho);
        // The current state's marker is drawn where the chart puts the state.
        // Orange, the current state's own colour, at its place (a pixel of the
        // marker's disc, which a label drawn over its middle may cover).
        const QPoint onde = d.mapToPosition(Ponto(tipo, *ultimo), nullptr).toPoint();
        const auto laranja = [](const QColor& cor) { return cor.red() > cor.blue() + 120 && cor.red() > cor.green() + 40; };
        bool achado = false;
        for (int dx = -4; dx <= 4 && !achado; ++dx)
            for (int dy = -4; dy <= 4 && !achado; ++dy)
                achado = imagem.rect().contains(onde + QPoint(dx, dy)) &&
                         laranja(imagem.pixelColor(onde + QPoint(dx, dy)));
        QVERIFY2(achado, qPrintable(imagem.pixelColor(onde).name()));

        QVERIFY_THROWS_EXCEPTION(ErroExportacao, diagramas->ExportarDiagrama(tipo, pasta.filePath("diagrama.jpg")));
        QVERIFY_THROWS_EXCEPTION(ErroExportacao,
                                 diagramas->ExportarDiagrama(tipo, pasta.filePath("nao/existe/diagrama.png")));
        QVERIFY_THROWS_EXCEPTION(ErroExportacao,
                                 diagramas->ExportarDiagrama(tipo, pasta.filePath("nao/existe/diagrama.svg")));
    }

    // A file is written whole or not at all, and a link of its name is replaced.
    void gravacaoSegura()
    {
        QTemporaryDir pasta;
        const auto escrever = [](const QString& caminho, const QByteArray& texto) {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(texto);
        };
        const auto ler = [](const QString& caminho) {
            QFile f(caminho);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nada)");
        };
        const QString alvo = pasta.filePath("alvo.csv"), ligacao = pasta.filePath("ligacao.csv");
        escrever(alvo, "antigo\n");
        QVERIFY(QFile::link(alvo, ligacao));

        Pressionar(LIQUIDO);
        diagramas->ExportarCsv(ligacao);
        QVERIFY(!QFileInfo(ligacao).isSymLink());
        QVERIFY(ler(ligacao).startsWith("opcao,pressao_bar,valor,"));
        QCOMPARE(ler(alvo), QByteArray("antigo\n"));
        // A new file, with the permissions the umask gives, not the temporary file's.
        const mode_t mascara = ::umask(0);
        ::umask(mascara);
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(ligacao).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0666 & ~mascara);

        // A failure while writing leaves the old contents and no temporary file.
        QVERIFY_THROWS_EXCEPTION(ErroExportacao, GravarComSeguranca(alvo, [&](QIODevice& destino) {
                                     destino.write("metade de uma li");
                                     throw ErroExportacao("falha no meio");
                                 }));
        QCOMPARE(ler(alvo), QByteArray("antigo\n"));
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);

        // A chart to a folder that cannot take it: nothing is left behind either.
        MostrarDiagramas();
        const QString somenteLeitura = pasta.filePath("somente-leitura");
        QVERIFY(QDir().mkdir(somenteLeitura));
        QFile::setPermissions(somenteLeitura, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (::access(QFile::encodeName(somenteLeitura).constData(), W_OK) != 0) {  // root writes anyway
            QVERIFY_THROWS_EXCEPTION(ErroExportacao, diagramas->ExportarDiagrama(TipoDiagrama::TS,
                                                                                somenteLeitura + "/d.png"));
            QVERIFY(QDir(somenteLeitura).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        }
        QFile::setPermissions(somenteLeitura, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        diagramas->ExportarDiagrama(TipoDiagrama::TS, ligacao + ".png");
        QVERIFY(QImage(ligacao + ".png").width() > 0);
    }

    // ------------------------------------------------------------ the lines

    // The dome passes through the saturated states of option 4, on both diagrams.
    void cupulaPassaPelosEstadosDaOpcao4_data()
    {
        QTest::addColumn<TipoDiagrama>("tipo");
        QTest::addColumn<double>("pressao");
        for (const double p : {0.05, 1.0, 20.0, 150.0, 190.0}) {
            QTest::addRow("T-s %g bar", p) << TipoDiagrama::TS << p;
            QTest::addRow("h-s %g bar", p) << TipoDiagrama::HS << p;
            QTest::addRow("p-h %g bar", p) << TipoDiagrama::PH << p;
        }
    }

    void cupulaPassaPelosEstadosDaOpcao4()
    {
        QFETCH(TipoDiagrama, tipo);
        QFETCH(double, pressao);
        MostrarDiagramas();
        const Diagrama& d = diagramas->DiagramaDoTipo(tipo);
        // About the height and width of the chart: C, kJ/kg or decades of pressure; kJ/(kg K) or kJ/kg.
        const double escalaY = tipo == TipoDiagrama::TS ? 1300.0 : tipo == TipoDiagrama::HS ? 5500.0 : 5.0;
        const double ESCALA_X = tipo == TipoDiagrama::PH ? 5500.0 : 13.0;
        constexpr double TOLERANCIA = 1e-3;  // of the chart's extent
        for (const auto& [titulo, nome] : {std::pair{0.0L, Diagrama::NomeLiquido()}, std::pair{1.0L, Diagrama::NomeVapor()}}) {
            const QLineSeries* linha = d.Linha(nome);
            QVERIFY(linha != nullptr);
            const EstadoJanela e = CalcularOpcao(4, pressao, titulo);
            const double distancia = DistanciaAoPoligono(linha->points(), Ponto(tipo, e), ESCALA_X, escalaY);
            QVERIFY2(distancia < TOLERANCIA, qPrintable(QString("%1: %2").arg(nome).arg(distancia)));
        }
    }

    // An isobar passes through the states of option 1 at its pressure, and is
    // level across the dome on the T-s diagram.
    void isobaraPassaPelosEstadosDaOpcao1()
    {
        const LinhasDiagrama linhas = LinhasDoProcesso().result();
        QCOMPARE(linhas.falhas, 0);
        QCOMPARE(linhas.isobaras.size(), ISOBARAS_BAR.size());
        for (const LinhaDiagrama& isobara : linhas.isobaras) {
            QList<QPointF> ts;
            for (const PontoDiagrama& p : isobara.pontos)
                ts.append(Coordenadas(TipoDiagrama::TS, p));
            const EstadoJanela sat = CalcularOpcao(4, isobara.valor, 0.5L);
            for (const double t : {5.0, 150.0, 555.0, 1299.0}) {
                if (std::fabs(t - double(sat.temperatura)) < 1.0)
                    continue;
                const EstadoJanela e = CalcularOpcao(1, isobara.valor, t);
                const double distancia = DistanciaAoPoligono(ts, Ponto(TipoDiagrama::TS, e), 13.0, 1300.0);
                QVERIFY2(distancia < 1e-3, qPrintable(QString("%1 bar, %2 C: %3").arg(isobara.valor).arg(t).arg(distancia)));
            }
            QVERIFY(DistanciaAoPoligono(ts, Ponto(TipoDiagrama::TS, sat), 13.0, 1300.0) < 1e-9);
        }
    }

    // Above 190 bar the dome follows the equation's own phases to its own
    // critical point (374.095 C, s 4.4299 kJ/(kg K), h 2099.37 kJ/kg).
    void cupulaFechaNoPontoCritico()
    {
        const LinhasDiagrama linhas = LinhasDoProcesso().result();
        const PontoDiagrama topoL = linhas.liquido.back();
        const PontoDiagrama topoV = linhas.vapor.back();
        QCOMPARE(topoL.t, PontoCriticoDaCupula().temperatura);
        QVERIFY2(std::fabs(topoL.t - 374.095) < 1e-3, qPrintable(QString::number(topoL.t, 'f', 6)));
        QCOMPARE(topoV.s, topoL.s);
        QVERIFY2(std::fabs(topoL.s - 4.4298) < 0.02, qPrintable(QString::number(topoL.s)));
        QVERIFY2(std::fabs(topoL.h - 2099.3) < 10.0, qPrintable(QString::number(topoL.h)));
        // Each line rises in temperature all the way; the phases approach each other.
        for (std::size_t i = 1; i < linhas.liquido.size(); ++i) {
            QVERIFY(linhas.liquido[i].t > linhas.liquido[i - 1].t);
            QVERIFY(linhas.vapor[i].t > linhas.vapor[i - 1].t);
            QVERIFY(linhas.vapor[i].s >= linhas.liquido[i].s);
        }
        QVERIFY(linhas.liquido[linhas.liquido.size() - 2].t > 374.05);
    }
};

QTEST_MAIN(TestDiagramas)
#include "test_diagramas.moc"
