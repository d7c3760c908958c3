/*
 * The companion window of diagrams and history. It keeps a ModeloHistorico of computed states and
 * writes it to a CSV in the application's data folder on a worker thread, a short quiet time after
 * each change. Its widgets (one chart tab per diagram type, the history table, the analysis pane
 * and a message bar) are built lazily by Montar, the first time the window is shown or a diagram
 * or the table is asked for. The property lines are computed in the background from construction,
 * but they are handed to a chart only once the window is visible. Table selections, or the
 * session's states by default, drive AtualizarAnalise, which writes the process or cycle text and
 * pushes the path, the selection and the isentropic points into every chart. Limpar and Abrir
 * replace the history with one level of undo, and the window's place beside the main window is
 * restored from settings and checked again after showing.
 */
#include "diagramas/JanelaDiagramas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <QAction>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "calc/Calculo.h"
#include "calc/Processo.h"
#include "diagramas/Posicionamento.h"
#include "moldura/Moldura.h"

namespace {

// Used directly by the first resize, and with the main window's frame margins added as the size
// Lugar asks LugarDaCompanheira for.
const QSize TAMANHO_DESEJADO(940, 860);  // px, inside the frame; reduced to fit the screen
// With the frame margins added, it is also the least size a saved frame must allow before
// LugarSalvoServe accepts it.
const QSize TAMANHO_MINIMO(300, 420);    // px, the least it shrinks to when placed
constexpr int LARGURA_DA_COLUNA = 110;   // px, a number of 10 digits, sign and exponent
constexpr int LARGURA_ESTREITA = 44;     // px, the columns of the state's number and option
// Given to the second-to-last column; the last column, the warnings, is stretched instead.
constexpr int LARGURA_DA_REGIAO = 140;   // px, the region in words
// Shares of the height: diagrams, history, analysis.
constexpr int FATOR_DIAGRAMAS = 5;
constexpr int FATOR_HISTORICO = 3;
constexpr int FATOR_ANALISE = 2;
// The single-shot timer is restarted on every change, so a burst of states gives one write, 250 ms
// after the last of them.
constexpr int ESPERA_DA_GRAVACAO = 250;   // ms after the last change before the history is written
// ms after showing, when the frames are checked against the place chosen
constexpr std::array<int, 3> ESPERAS_DA_VERIFICACAO = {300, 1000, 2500};
// Ampliar multiplies the scale by 1.25 and Reduzir by 1/1.25 = 0.8, so one of each returns to the
// scale they started from.
constexpr double FATOR_DE_ZOOM = 1.25;
// When either side of the chart's own size is below this, ExportarDiagrama uses TAMANHO_SEM_TELA;
// a chart that was never laid out reports a size such as 0 × 0.
constexpr int LADO_MINIMO_DA_IMAGEM = 100;  // px
// Checked on every resize event of a chart view in eventFilter.
constexpr int LARGURA_DA_LEGENDA = 520;     // px of chart view below which the legend is hidden
const QSize TAMANHO_SEM_TELA(800, 600);     // px, a chart exported before it was ever shown
// For example, a plot area 600 px wide scrolls 60 px per Left or Right key.
constexpr double PASSO_DE_ROLAGEM = 0.1;  // of the view per arrow key
// Used by Curto for the isentropic end state; the differences of the analysis use a fixed number
// of decimals instead.
constexpr int DIGITOS_DA_ANALISE = 6;     // significant digits of the analysis
const QKeySequence TECLA_DIAGRAMAS(Qt::Key_F2);
// Put under the writable AppDataLocation folder by CaminhoDoHistorico.
constexpr char ARQUIVO_DO_HISTORICO[] = "historico.csv";
// Put under the writable AppConfigLocation folder by Configuracao and read in INI format.
constexpr char ARQUIVO_DE_CONFIGURACAO[] = "diagramas.ini";
// The frame geometry written by SalvarLugar(true) and offered to LugarSalvoServe on the first
// MostrarAoLado.
constexpr char CHAVE_QUADRO[] = "janela/quadro";
constexpr char CHAVE_DIAGRAMA[] = "janela/diagrama";
// The checked state of the "Ligar estados" command.
constexpr char CHAVE_LIGAR[] = "janela/ligar";
constexpr char CHAVE_DIVISAO[] = "janela/divisao";
// Stored as the system's name from NomeDoSistema and matched again by UnidadesSalvas, so an
// unknown or missing name falls back to index 0.
constexpr char CHAVE_UNIDADES[] = "janela/unidades";
// Given to setMinimumContentsLength, so the combo's width is bounded by this and not by its
// longest item.
constexpr int MINIMO_DA_ESCOLHA_DE_UNIDADES = 12;  // characters of the choice always shown

// The unit systems offered for the history and the tooltips, in the order of TODOS_OS_SISTEMAS.
const std::array<const char*, 4> NOMES_DAS_UNIDADES = {
    "bar, °C, kJ/kg", "SI: MPa, K, kJ/kg", "kPa, °C, kJ/kg", "EUA: psia, °F, BTU/lbm"};

// Indexed with Indice(tipo): the tab titles, the command names "Diagrama …" and the file name
// suggested for export.
const std::array<QString, 3> NOMES_DOS_DIAGRAMAS = {QStringLiteral("T-s"), QStringLiteral("h-s"),
                                                    QStringLiteral("log p-h")};

// The enum's value is the index into NOMES_DOS_DIAGRAMAS, diagramas_ and vistas_ and the tab
// position, so tab i always shows the type whose value is i; CriarComandos adds 1 to it for the
// Ctrl+digit key.
constexpr std::size_t Indice(TipoDiagrama tipo)
{
    return static_cast<std::size_t>(tipo);
}

// A file name from a dialog, with the ending added when the user left it out.
QString NomeDoDialogo(QWidget* janela, const QString& titulo, const QString& sugestao, const QString& filtro,
                      const QString& extensao, QFileDialog::AcceptMode modo)
{
    // A dialog object rather than a static helper, so that setDefaultSuffix can add the ending.
    QFileDialog dialogo(janela, titulo, sugestao, filtro);
    dialogo.setAcceptMode(modo);
    // When opening, only a file that already exists can be accepted.
    if (modo == QFileDialog::AcceptOpen)
        dialogo.setFileMode(QFileDialog::ExistingFile);
    // A name typed without an ending gets this one; for example "ciclo" becomes "ciclo.png".
    dialogo.setDefaultSuffix(extensao);
    // A cancelled dialog, or one with nothing chosen, gives an empty string, which every caller
    // takes as "do nothing".
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return QString();
    return dialogo.selectedFiles().front();
}

// A fresh QSettings object on diagramas.ini, opened in INI format on every platform, for each read
// or write of the window's settings.
QSettings Configuracao()
{
    return QSettings(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QLatin1Char('/') +
                         QLatin1String(ARQUIVO_DE_CONFIGURACAO),
                     QSettings::IniFormat);
}

// A value of the analysis to 6 significant digits: 1234.5678 gives "1234.57", or "1234,57" with
// ','. Every '-' becomes U+2212, the exponent's as well, so 1e-05 shows "1e−05"; a non-finite
// value shows as a dash.
QString Curto(double valor, char separador)
{
    if (!std::isfinite(valor))
        return QStringLiteral("—");
    QString texto = QString::number(valor, 'g', DIGITOS_DA_ANALISE);
    if (separador != '.')
        texto.replace(QLatin1Char('.'), QLatin1Char(separador));
    return texto.replace(QLatin1Char('-'), QChar(0x2212));
}

// A difference to a fixed resolution: kJ/kg to 0.001, kJ/(kg K) to 1e-6, so
// that the noise of the last digits of two states is not shown as a figure.
QString Diferenca(double valor, int casas, char separador)
{
    if (!std::isfinite(valor))
        return QStringLiteral("—");
    // For example, valor 12.34567 with casas 3: the scale is 1000, round(12345.67) = 12346, and
    // the text is "12.346".
    const double escala = std::pow(10.0, casas);
    // A tiny negative value such as −0.0004 rounds to −0.0, which compares equal to 0.0; the next
    // step turns it into a plain zero.
    double arredondado = std::round(valor * escala) / escala;
    if (arredondado == 0.0)
        arredondado = 0.0;  // no minus sign on a rounded zero
    QString texto = QString::number(arredondado, 'f', casas);
    if (separador != '.')
        texto.replace(QLatin1Char('.'), QLatin1Char(separador));
    return texto.replace(QLatin1Char('-'), QChar(0x2212));
}

// Decimals of the energy differences, which gives a resolution of 0.001 kJ/kg.
constexpr int CASAS_ENERGIA = 3;   // kJ/kg
// Decimals of the entropy differences, a resolution of 1e-6 kJ/(kg K).
constexpr int CASAS_ENTROPIA = 6;  // kJ/(kg K)

// A fraction as a percentage with two decimals: 0.8532 gives "85.32 %"; NaN or infinity shows a
// dash.
QString PorCento(double fracao, char separador)
{
    if (!std::isfinite(fracao))
        return QStringLiteral("—");
    QString texto = QString::number(100.0 * fracao, 'f', 2);
    if (separador != '.')
        texto.replace(QLatin1Char('.'), QLatin1Char(separador));
    return texto.replace(QLatin1Char('-'), QChar(0x2212)) + QStringLiteral(" %");
}

// Each warning is HTML-escaped and begins with a line break, so the result can follow a sentence
// directly; no warnings give an empty string.
QString Avisos(const std::vector<std::string>& avisos)
{
    QString html;
    for (const std::string& aviso : avisos)
        html += QStringLiteral("<br><span style=\"color:#aa0000\">⚠ %1</span>")
                    .arg(QString::fromStdString(aviso).toHtmlEscaped());
    return html;
}

// The margins of a window's frame around its client area, as the window system draws them.
QMargins MargensDoQuadro(const QWidget& janela)
{
    // For example, a frame from (100, 50) to (899, 649) around a client area from (108, 80) to
    // (891, 641) gives margins 8, 30, 8, 8.
    const QRect fora = janela.frameGeometry();
    const QRect dentro = janela.geometry();
    return QMargins(dentro.left() - fora.left(), dentro.top() - fora.top(), fora.right() - dentro.right(),
                    fora.bottom() - dentro.bottom());
}

// The export's size: presets and the user's own.
class DialogoDeImagem : public QDialog {
public:
    // The screen size passed in becomes the first preset and the one chosen when the dialog opens.
    DialogoDeImagem(QWidget* pai, QSize tela) : QDialog(pai)
    {
        setWindowTitle(QStringLiteral("Exportar imagem"));
        constexpr int LADO_MAXIMO = 20000;  // px
        constexpr int DPI_MAXIMO = 2400;
        constexpr double CM_POR_POLEGADA = 2.54;
        // The report preset is 16 × 10 cm at 300 dpi: 16 / 2.54 × 300 = 1889.76 rounds to 1890 px,
        // and 10 / 2.54 × 300 = 1181.1 rounds to 1181 px.
        const int relatorio = 300;  // dpi
        const QSize tamanhoRelatorio(static_cast<int>(std::lround(16.0 / CM_POR_POLEGADA * relatorio)),
                                     static_cast<int>(std::lround(10.0 / CM_POR_POLEGADA * relatorio)));
        predefinidos_ = {{
            {QStringLiteral("Como na tela (%1 × %2 px, 96 dpi)").arg(tela.width()).arg(tela.height()), tela, 96},
            {QStringLiteral("Relatório: 16 × 10 cm a 300 dpi (%1 × %2 px)")
                 .arg(tamanhoRelatorio.width())
                 .arg(tamanhoRelatorio.height()),
             tamanhoRelatorio, relatorio},
            {QStringLiteral("Apresentação: 1920 × 1080 px, 144 dpi"), QSize(1920, 1080), 144},
        }};
        auto* escolha = new QComboBox;
        for (const auto& p : predefinidos_)
            escolha->addItem(p.nome);
        largura_ = new QSpinBox;
        altura_ = new QSpinBox;
        dpi_ = new QSpinBox;
        for (QSpinBox* caixa : {largura_, altura_})
            caixa->setRange(LADO_MINIMO_IMAGEM, LADO_MAXIMO);
        // The lowest resolution offered is half of TamanhoImagem's screen pixels per inch.
        dpi_->setRange(TamanhoImagem::PIXELS_POR_POLEGADA_TELA / 2, DPI_MAXIMO);
        largura_->setSuffix(QStringLiteral(" px"));
        altura_->setSuffix(QStringLiteral(" px"));
        dpi_->setSuffix(QStringLiteral(" dpi"));
        // Choosing a preset overwrites all three boxes; values the user types afterwards are kept,
        // since nothing else writes them.
        connect(escolha, &QComboBox::currentIndexChanged, this, [this](int i) { Aplicar(i); });
        // The items were added before this connection existed, so the first preset is applied by
        // hand to fill the boxes.
        Aplicar(0);
        auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* formulario = new QFormLayout(this);
        formulario->addRow(QStringLiteral("Tamanho:"), escolha);
        formulario->addRow(QStringLiteral("Largura:"), largura_);
        formulario->addRow(QStringLiteral("Altura:"), altura_);
        formulario->addRow(QStringLiteral("Resolução:"), dpi_);
        formulario->addRow(new QLabel(QStringLiteral("PNG com estes pixels; SVG em vetores, do mesmo tamanho impresso.")));
        formulario->addRow(botoes);
    }

    // Reads the boxes as they stand, whether set by a preset or edited.
    TamanhoImagem Tamanho() const { return {QSize(largura_->value(), altura_->value()), dpi_->value()}; }

private:
    static constexpr int LADO_MINIMO_IMAGEM = 100;  // px
    struct Predefinido {
        QString nome;
        QSize pixels;
        int dpi;
    };

    // The index is clamped to 0…2, so −1 (a combo with no current item) applies the first preset.
    void Aplicar(int i)
    {
        const Predefinido& p = predefinidos_[static_cast<std::size_t>(std::clamp<int>(i, 0, 2))];
        largura_->setValue(p.pixels.width());
        altura_->setValue(p.pixels.height());
        dpi_->setValue(p.dpi);
    }

    std::array<Predefinido, 3> predefinidos_;
    QSpinBox* largura_;
    QSpinBox* altura_;
    QSpinBox* dpi_;
};

}  // namespace

QSize JanelaDiagramas::TamanhoDesejado()
{
    return TAMANHO_DESEJADO;
}

QSize JanelaDiagramas::TamanhoMinimo()
{
    return TAMANHO_MINIMO;
}

// The data folder may not exist yet; Gravar creates it with mkpath before the first write.
QString JanelaDiagramas::CaminhoDoHistorico()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') +
           QLatin1String(ARQUIVO_DO_HISTORICO);
}

namespace {

// A system's name, as the settings keep it.
QString NomeSalvo(SistemaUnidades sistema)
{
    // NomeDoSistema gives a string_view, so it is converted with its explicit length and not read
    // up to a terminator.
    const std::string_view nome = NomeDoSistema(sistema);
    return QString::fromUtf8(nome.data(), static_cast<qsizetype>(nome.size()));
}

// The unit system saved by an earlier run; the window's when none (or an unknown one) is.
std::size_t UnidadesSalvas(const QSettings& configuracao)
{
    // A missing key reads as an empty string, which matches no system's name.
    const QString sistema = configuracao.value(QLatin1String(CHAVE_UNIDADES)).toString();
    for (std::size_t i = 0; i < TODOS_OS_SISTEMAS.size(); ++i)
        if (sistema == NomeSalvo(TODOS_OS_SISTEMAS[i]))
            return i;
    return 0;
}

}  // namespace

// The model takes the decimal separator in force at construction; AoMudarSeparador and
// MostrarAoLado keep it current afterwards.
JanelaDiagramas::JanelaDiagramas(QWidget* parent)
    : QWidget(parent, Qt::Window), historico_(SeparadorDecimal())
{
    setWindowTitle(QStringLiteral("Diagramas e histórico"));
    // When the separator changes, the table and the analysis text are redone with it.
    AoMudarSeparador(this, [this](char separador) {
        historico_.DefinirSeparador(separador);
        AtualizarAnalise();
    });
    // The program ends with its main window, whether this one is open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The lines start computing at construction; DesenharLinhas, called when they finish, does
    // nothing until the window has been built and shown.
    connect(&vigia_, &QFutureWatcherBase::finished, this, &JanelaDiagramas::DesenharLinhas);
    vigia_.setFuture(LinhasDoProcesso());
    // Every change restarts this timer, and Gravar runs when it expires.
    temporizadorDeGravacao_.setSingleShot(true);
    temporizadorDeGravacao_.setInterval(ESPERA_DA_GRAVACAO);
    connect(&temporizadorDeGravacao_, &QTimer::timeout, this, &JanelaDiagramas::Gravar);
    // AposGravar reports the worker's result on the GUI thread.
    connect(&gravacao_, &QFutureWatcherBase::finished, this, &JanelaDiagramas::AposGravar);
    resize(TAMANHO_DESEJADO);
    CriarComandos();
    // The model's units come from settings now, before Montar builds the combo, so the table and
    // the tooltips show them from the start.
    historico_.DefinirUnidades(Unidades{TODOS_OS_SISTEMAS[UnidadesSalvas(Configuracao())]});
    // Reads the saved history last, once the model and the timer are ready; any message it raises
    // is kept until the window is built.
    LerHistoricoSalvo();
}

// Waits for any write in progress, writes any change still waiting, and saves the window's
// settings; the frame is saved only when the window is visible.
JanelaDiagramas::~JanelaDiagramas()
{
    GravarAgora();
    SalvarLugar(isVisible());
}

// ---------------------------------------------------------------------------
// The saved history

void JanelaDiagramas::LerHistoricoSalvo()
{
    const QString caminho = CaminhoDoHistorico();
    QFile arquivo(caminho);
    // On the first run there is nothing to read.
    if (!arquivo.exists())
        return;
    // Copies or moves the file aside, under its own name followed by ".danificado-" and a time
    // stamp; it gives an empty string when this fails.
    const auto afastar = [&](bool copiar) {
        const QString guardado =
            caminho + QStringLiteral(".danificado-") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        const bool ok = copiar ? QFile::copy(caminho, guardado) : QFile::rename(caminho, guardado);
        return ok ? guardado : QString();
    };
    if (!arquivo.open(QIODevice::ReadOnly)) {
        MostrarMensagem(QStringLiteral("O histórico salvo (%1) não pôde ser lido: %2. Ele fica onde está; "
                                       "os estados desta sessão não serão gravados sobre ele.")
                            .arg(caminho, arquivo.errorString()),
                        false);
        primeiroDaSessao_ = -1;  // nothing is written over a file that could not be read
        return;
    }
    const QByteArray texto = arquivo.readAll();
    arquivo.close();
    try {
        // The rows that were read are kept, while the failed and damaged rows are only counted.
        LeituraHistorico leitura = LerHistoricoCsv(std::string_view(texto.constData(), static_cast<std::size_t>(texto.size())));
        // A copy is made and the file left in place, because the next save rewrites it with the
        // readable rows only; the copy keeps the rows that could not be read.
        if (leitura.ilegiveis > 0) {
            const QString guardado = afastar(true);
            MostrarMensagem(QStringLiteral("%1 linha(s) do histórico salvo não puderam ser lidas; o arquivo "
                                           "original foi guardado em %2.")
                                .arg(leitura.ilegiveis)
                                .arg(guardado.isEmpty() ? QStringLiteral("(não foi possível copiá-lo)") : guardado),
                            false);
        }
        // The loaded states come before the session: after 12 loaded states, the session's first
        // state is index 12.
        primeiroDaSessao_ = static_cast<int>(leitura.entradas.size());
        historico_.Substituir(std::move(leitura.entradas));
    } catch (const ErroHistorico& erro) {
        const QString guardado = afastar(false);
        MostrarMensagem(QStringLiteral("O histórico salvo não pôde ser lido (%1); foi guardado em %2 e o "
                                       "histórico começa vazio.")
                            .arg(QString::fromStdString(erro.what()),
                                 guardado.isEmpty() ? caminho : guardado),
                        false);
        // When the file could not be moved, −1 stops MarcarParaGravar only while the history stays
        // empty; AcrescentarEstado turns it into the new state's index.
        if (guardado.isEmpty())
            primeiroDaSessao_ = -1;
    }
}

// Nothing is scheduled while primeiroDaSessao_ is −1 and there is nothing to write; otherwise the
// history is marked changed and the timer restarted.
void JanelaDiagramas::MarcarParaGravar()
{
    if (primeiroDaSessao_ < 0 && historico_.Entradas().empty())
        return;
    sujo_ = true;
    temporizadorDeGravacao_.start();
}

// The history is written on a worker thread: a copy of the entries, so that
// a press goes on while a long history is formatted and synced.
void JanelaDiagramas::Gravar()
{
    // Only one write runs at a time; a change made meanwhile is remembered, and AposGravar starts
    // another write with the newer entries.
    if (gravacao_.isRunning()) {
        pendente_ = true;
        return;
    }
    // The flags are cleared before the entries are taken, so any change after this point marks the
    // history again.
    sujo_ = false;
    pendente_ = false;
    const QString caminho = CaminhoDoHistorico();
    // Any exception thrown by the worker is caught and returned as its message; an empty string
    // means the file was written.
    gravacao_.setFuture(QtConcurrent::run([caminho, entradas = historico_.Entradas()]() -> QString {
        try {
            // Creates the data folder on the first save.
            QDir().mkpath(QFileInfo(caminho).absolutePath());
            const std::string texto = TextoCsvDoHistorico(entradas);
            GravarComSeguranca(caminho, [&](QIODevice& destino) {
                // A short write throws, and the exception ends the worker with its message.
                if (destino.write(texto.data(), static_cast<qint64>(texto.size())) != static_cast<qint64>(texto.size()))
                    throw ErroExportacao(QStringLiteral("Não foi possível gravar %1: %2")
                                             .arg(caminho, destino.errorString())
                                             .toStdString());
            });
        } catch (const std::exception& erro) {
            return QString::fromStdString(erro.what());
        }
        return QString();
    }));
}

// Runs on the GUI thread; a failure is shown in the message bar, and HistoricoGravado reports the
// outcome either way.
void JanelaDiagramas::AposGravar()
{
    const QString erro = gravacao_.future().result();
    if (!erro.isEmpty())
        MostrarMensagem(QStringLiteral("O histórico não pôde ser gravado: %1").arg(erro), false);
    emit HistoricoGravado(erro.isEmpty());
    // A change that arrived during the write is written now, with the entries as they are at this
    // moment.
    if (pendente_)
        Gravar();
}

// Writes synchronously, for the destructor. The first wait lets any write in progress finish, so
// the flags it then checks are final.
void JanelaDiagramas::GravarAgora()
{
    gravacao_.waitForFinished();
    // An active timer also means a change that has not yet been written.
    if (sujo_ || pendente_ || temporizadorDeGravacao_.isActive()) {
        temporizadorDeGravacao_.stop();
        pendente_ = false;
        // With no write running, Gravar starts one at once, and it is then waited for here.
        Gravar();
        gravacao_.waitForFinished();
        const QString erro = gravacao_.future().result();
        if (!erro.isEmpty())
            MostrarMensagem(QStringLiteral("O histórico não pôde ser gravado: %1").arg(erro), false);
    }
}

// ---------------------------------------------------------------------------
// Building the window

QAction* JanelaDiagramas::NovoComando(const QString& texto, const QKeySequence& tecla, const QString& explicacao)
{
    // A window shortcut works anywhere in this window but not in the main window. The tooltip
    // reads "text (key): explanation", and the action is appended to comandos_ in the order of
    // creation.
    auto* acao = new QAction(texto, this);
    acao->setShortcut(tecla);
    acao->setShortcutContext(Qt::WindowShortcut);
    acao->setToolTip(QStringLiteral("%1 (%2): %3").arg(texto, tecla.toString(QKeySequence::NativeText), explicacao));
    addAction(acao);
    comandos_.append(acao);
    return acao;
}

void JanelaDiagramas::CriarComandos()
{
    for (const TipoDiagrama tipo : TODOS_OS_DIAGRAMAS) {
        // The diagram with index 0 gets Ctrl+1, index 1 gets Ctrl+2, and so on.
        const int n = static_cast<int>(Indice(tipo)) + 1;
        QAction* acao = NovoComando(QStringLiteral("Diagrama %1").arg(NOMES_DOS_DIAGRAMAS[Indice(tipo)]),
                                    QKeySequence(Qt::CTRL | (Qt::Key_0 + n)), QStringLiteral("mostra este diagrama"));
        connect(acao, &QAction::triggered, this, [this, tipo] { MostrarDiagrama(tipo); });
    }
    ligar_ = NovoComando(QStringLiteral("Ligar estados"), QKeySequence(Qt::CTRL | Qt::Key_L),
                         QStringLiteral("une os estados da análise na ordem, como um processo"));
    // Toggling redoes the analysis, which draws or removes the path in every chart.
    ligar_->setCheckable(true);
    connect(ligar_, &QAction::toggled, this, [this](bool) { AtualizarAnalise(); });
    QAction* ampliar = NovoComando(QStringLiteral("Ampliar"), QKeySequence::ZoomIn,
                                   QStringLiteral("amplia o centro do diagrama (ou arraste um retângulo)"));
    // Ctrl+= is added beside the platform's zoom-in key.
    ampliar->setShortcuts({QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    // DiagramaDoTipo builds the window when needed, so the zoom commands also work before it was
    // shown.
    connect(ampliar, &QAction::triggered, this, [this] { DiagramaDoTipo(DiagramaMostrado()).zoom(FATOR_DE_ZOOM); });
    QAction* reduzir = NovoComando(QStringLiteral("Reduzir"), QKeySequence::ZoomOut,
                                   QStringLiteral("reduz o zoom (ou o botão direito sobre o diagrama)"));
    connect(reduzir, &QAction::triggered, this, [this] { DiagramaDoTipo(DiagramaMostrado()).zoom(1.0 / FATOR_DE_ZOOM); });
    QAction* restaurar = NovoComando(QStringLiteral("Restaurar zoom"), QKeySequence(Qt::CTRL | Qt::Key_0),
                                     QStringLiteral("mostra o diagrama inteiro"));
    connect(restaurar, &QAction::triggered, this, [this] { DiagramaDoTipo(DiagramaMostrado()).RestaurarZoom(); });
    QAction* imagem = NovoComando(QStringLiteral("Exportar imagem..."), QKeySequence(Qt::CTRL | Qt::Key_E),
                                  QStringLiteral("grava o diagrama mostrado em PNG (tamanho e dpi à escolha) ou SVG"));
    connect(imagem, &QAction::triggered, this, &JanelaDiagramas::PerguntarImagem);
    QAction* abrir = NovoComando(QStringLiteral("Abrir..."), QKeySequence::Open,
                                 QStringLiteral("troca o histórico pelo de um arquivo CSV (pode ser desfeito)"));
    connect(abrir, &QAction::triggered, this, &JanelaDiagramas::PerguntarAbrir);
    QAction* salvar = NovoComando(QStringLiteral("Salvar como..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                                  QStringLiteral("grava o histórico num arquivo CSV com as colunas do lote"));
    connect(salvar, &QAction::triggered, this, &JanelaDiagramas::PerguntarCsv);
    QAction* copiar = NovoComando(QStringLiteral("Copiar"), QKeySequence::Copy,
                                  QStringLiteral("copia as linhas selecionadas (todas, sem seleção) com todos os dígitos"));
    connect(copiar, &QAction::triggered, this, &JanelaDiagramas::Copiar);
    QAction* limpar = NovoComando(QStringLiteral("Limpar"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                  QStringLiteral("esvazia o histórico (pode ser desfeito)"));
    connect(limpar, &QAction::triggered, this, &JanelaDiagramas::Limpar);
    desfazerAcao_ = NovoComando(QStringLiteral("Desfazer"), QKeySequence::Undo,
                                QStringLiteral("desfaz o último Limpar ou Abrir"));
    // Stays disabled until Substituir keeps something to undo.
    desfazerAcao_->setEnabled(false);
    connect(desfazerAcao_, &QAction::triggered, this, &JanelaDiagramas::Desfazer);
    QAction* historico = NovoComando(QStringLiteral("Ir ao histórico"), QKeySequence(Qt::CTRL | Qt::Key_H),
                                     QStringLiteral("põe o foco na tabela, para selecionar estados com Shift+setas"));
    connect(historico, &QAction::triggered, this, [this] { Tabela().setFocus(Qt::ShortcutFocusReason); });
}

QList<QAction*> JanelaDiagramas::Comandos()
{
    return comandos_;
}

void JanelaDiagramas::Montar()
{
    // Builds only once; a non-null first chart marks the window as built.
    if (diagramas_[0] != nullptr)
        return;
    auto* barra = new QToolBar;
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The toolbar gets every command except the per-diagram ones, which are reached through the
    // tabs, and "Ir ao histórico", both filtered by their text.
    for (QAction* acao : comandos_)
        if (!acao->text().startsWith(QStringLiteral("Diagrama ")) && acao->text() != QStringLiteral("Ir ao histórico"))
            barra->addAction(acao);

    unidades_ = new QComboBox;
    for (const char* nome : NOMES_DAS_UNIDADES)
        unidades_->addItem(QString::fromUtf8(nome));
    unidades_->setToolTip(QStringLiteral("As unidades dos diagramas, do histórico, do texto copiado e das dicas "
                                         "(Ctrl+U passa à próxima); os arquivos ficam nas colunas do lote, em bar "
                                         "e °C"));
    // An index of −1 (no current item) is ignored. Otherwise the model's units change, the charts
    // are remade in them and the choice is saved by name.
    connect(unidades_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0)
            return;
        historico_.DefinirUnidades(Unidades{TODOS_OS_SISTEMAS[static_cast<std::size_t>(i)]});
        RefazerDiagramas();
        Configuracao().setValue(QLatin1String(CHAVE_UNIDADES), NomeSalvo(TODOS_OS_SISTEMAS[static_cast<std::size_t>(i)]));
    });
    // Ctrl+U is not in comandos_, so it never appears on the toolbar; it wraps around, from the
    // last of the four systems back to the first.
    auto* proxima = new QAction(this);
    proxima->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    connect(proxima, &QAction::triggered, this,
            [this] { unidades_->setCurrentIndex((unidades_->currentIndex() + 1) % unidades_->count()); });
    addAction(proxima);

    barraDeMensagem_ = new QFrame;
    static_cast<QFrame*>(barraDeMensagem_)->setFrameShape(QFrame::StyledPanel);
    barraDeMensagem_->setStyleSheet(QStringLiteral("QFrame { background: #fff4cc; }"));
    textoDaMensagem_ = new QLabel;
    textoDaMensagem_->setWordWrap(true);
    textoDaMensagem_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    botaoDesfazer_ = new QPushButton(QStringLiteral("Desfazer"));
    botaoDesfazer_->setToolTip(desfazerAcao_->toolTip());
    connect(botaoDesfazer_, &QPushButton::clicked, this, &JanelaDiagramas::Desfazer);
    auto* fechar = new QToolButton;
    fechar->setText(QStringLiteral("×"));
    fechar->setToolTip(QStringLiteral("Fecha esta mensagem"));
    connect(fechar, &QToolButton::clicked, barraDeMensagem_, &QWidget::hide);
    auto* linhaDaMensagem = new QHBoxLayout(barraDeMensagem_);
    linhaDaMensagem->setContentsMargins(6, 2, 2, 2);
    linhaDaMensagem->addWidget(textoDaMensagem_, 1);
    linhaDaMensagem->addWidget(botaoDesfazer_);
    linhaDaMensagem->addWidget(fechar);
    // Shows a message that was raised before the window existed, such as one from
    // LerHistoricoSalvo.
    MostrarMensagem(mensagem_, mensagemComDesfazer_);

    abas_ = new QTabWidget;
    for (const TipoDiagrama tipo : TODOS_OS_DIAGRAMAS) {
        const std::size_t i = Indice(tipo);
        // Each chart is created with the separator and units current at this point;
        // RefazerDiagramas makes new ones when the units change.
        diagramas_[i] = new Diagrama(tipo, historico_.Separador(), historico_.UnidadesEscolhidas());
        auto* vista = new QChartView(diagramas_[i]);
        vista->setRenderHint(QPainter::Antialiasing);
        // Dragging a rectangle zooms in, the right button zooms out.
        vista->setRubberBand(QChartView::RectangleRubberBand);
        vista->setFocusPolicy(Qt::StrongFocus);
        vista->viewport()->setMouseTracking(true);
        // The viewport's filter carries the mouse moves for the tooltips, and the view's own
        // filter carries resizes and keys; see eventFilter.
        vista->viewport()->installEventFilter(this);
        vista->installEventFilter(this);
        vistas_[i] = vista;
        abas_->addTab(vista, NOMES_DOS_DIAGRAMAS[i]);
        abas_->setTabToolTip(static_cast<int>(i), comandos_[static_cast<int>(i)]->toolTip());
    }
    // Called only for its side effect: a chart first shown through its tab receives the lines if
    // it has none yet.
    connect(abas_, &QTabWidget::currentChanged, this, [this](int) { DiagramaDoTipo(DiagramaMostrado()); });
    EstadosNosDiagramas();

    tabela_ = new QTableView;
    tabela_->setModel(&historico_);
    tabela_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabela_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tabela_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabela_->setAlternatingRowColors(true);
    tabela_->verticalHeader()->hide();
    tabela_->setWordWrap(false);
    tabela_->horizontalHeader()->setDefaultSectionSize(LARGURA_DA_COLUNA);
    // Columns 0 and 1 hold the state's number and the option.
    for (const int coluna : {0, 1})
        tabela_->horizontalHeader()->resizeSection(coluna, LARGURA_ESTREITA);
    // The region is the second-to-last column, and the last one, the warnings, takes the rest of
    // the width.
    tabela_->horizontalHeader()->resizeSection(historico_.columnCount() - 2, LARGURA_DA_REGIAO);
    tabela_->horizontalHeader()->setStretchLastSection(true);
    tabela_->setToolTip(QStringLiteral("Selecione estados (Ctrl ou Shift + clique, Shift+setas) para analisar o "
                                       "processo que formam"));
    // Any change in the selection redoes the analysis.
    connect(tabela_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { AtualizarAnalise(); });
    auto* historico = new QWidget;
    auto* colunaHistorico = new QVBoxLayout(historico);
    colunaHistorico->setContentsMargins(0, 0, 0, 0);
    // The units sit over the table they apply to.
    // Neither may widen the companion beyond its narrowest: the title gives
    // way and the choice shows as much of its text as fits.
    auto* linhaDoHistorico = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("Histórico (o mais recente primeiro)"));
    // An Ignored horizontal policy lets the title shrink to nothing before the units choice gives
    // up any width.
    titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    linhaDoHistorico->addWidget(titulo, 1);
    unidades_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    unidades_->setMinimumContentsLength(MINIMO_DA_ESCOLHA_DE_UNIDADES);
    auto* rotuloUnidades = new QLabel(QStringLiteral("&Unidades:"));
    rotuloUnidades->setBuddy(unidades_);
    linhaDoHistorico->addWidget(rotuloUnidades);
    linhaDoHistorico->addWidget(unidades_);
    colunaHistorico->addLayout(linhaDoHistorico);
    colunaHistorico->addWidget(tabela_);

    analise_ = new QTextBrowser;
    analise_->setOpenLinks(false);

    divisao_ = new QSplitter(Qt::Vertical);
    divisao_->addWidget(abas_);
    divisao_->addWidget(historico);
    divisao_->addWidget(analise_);
    divisao_->setStretchFactor(0, FATOR_DIAGRAMAS);
    divisao_->setStretchFactor(1, FATOR_HISTORICO);
    divisao_->setStretchFactor(2, FATOR_ANALISE);
    divisao_->setChildrenCollapsible(false);
    // The first split follows the factors: a height of 860 gives 430, 258 and 172 px; a saved
    // state, restored below, replaces it.
    const int total = FATOR_DIAGRAMAS + FATOR_HISTORICO + FATOR_ANALISE;
    const int altura = height();
    divisao_->setSizes({altura * FATOR_DIAGRAMAS / total, altura * FATOR_HISTORICO / total,
                        altura * FATOR_ANALISE / total});

    auto* ajuda = new QLabel(QStringLiteral(
        "F2 mostra ou esconde · zoom: arraste um retângulo (botão direito reduz) · o mouse sobre um estado mostra "
        "seus valores · selecione estados para analisar o processo"));
    ajuda->setToolTip(QStringLiteral(
        "F2 mostra ou esconde esta janela. Zoom: arraste um retângulo sobre o diagrama; o botão direito reduz; "
        "Ctrl++, Ctrl+− e Ctrl+0 ampliam, reduzem e restauram; as setas movem. Passe o mouse sobre um estado para "
        "ver seus valores. Selecione estados no histórico (Ctrl ou Shift + clique) para analisar o processo ou o "
        "ciclo; sem seleção, analisam-se os estados calculados desde que o programa abriu. Ctrl+L liga os estados "
        "analisados."));
    ajuda->setWordWrap(true);
    ajuda->setObjectName(QStringLiteral("ajuda"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(barra);
    layout->addWidget(barraDeMensagem_);
    layout->addWidget(divisao_, 1);
    layout->addWidget(ajuda);

    // Settings are applied only now that the widgets exist. The combo already shows index 0, so a
    // saved index of 0 emits no change, and the model's units were already set by the constructor.
    const QSettings configuracao = Configuracao();
    ligar_->setChecked(configuracao.value(QLatin1String(CHAVE_LIGAR), false).toBool());
    // A saved tab outside 0…2 is clamped into range.
    abas_->setCurrentIndex(std::clamp(configuracao.value(QLatin1String(CHAVE_DIAGRAMA), 0).toInt(), 0, 2));
    // With no saved state, the restore fails and the split set above stays.
    divisao_->restoreState(configuracao.value(QLatin1String(CHAVE_DIVISAO)).toByteArray());
    unidades_->setCurrentIndex(static_cast<int>(UnidadesSalvas(configuracao)));
    // Fills the analysis pane and the charts' path and selection once everything is built.
    AtualizarAnalise();
}

void JanelaDiagramas::setVisible(bool visivel)
{
    // Built just before the first show, so the window never appears empty.
    if (visivel)
        Montar();
    QWidget::setVisible(visivel);
}

void JanelaDiagramas::DesenharLinhas()
{
    // Drawn when the window is first shown: making the charts' series takes
    // longer than computing the lines, and must not delay the main window.
    if (diagramas_[0] == nullptr || !isVisible() || !vigia_.isFinished() || LinhasProntas())
        return;
    // Taken from the future only once; LinhasProntas makes later calls return early.
    linhas_ = vigia_.future().result();
    // The chart shown first; the others when they are first shown or asked for.
    diagramas_[Indice(DiagramaMostrado())]->DefinirLinhas(LinhasDeDesenho());
    // The analysis is redone so the path and the isentropic points are laid over the new lines.
    AtualizarAnalise();
    emit LinhasDesenhadas();
}

bool JanelaDiagramas::LinhasProntas() const
{
    // True only when the window is built, the lines have arrived and the chart now shown has them.
    return diagramas_[0] != nullptr && linhas_.has_value() && diagramas_[Indice(DiagramaMostrado())]->TemLinhas();
}

const LinhasDiagrama& JanelaDiagramas::LinhasDeDesenho()
{
    // The isobars of US units are their own round pressures, computed when first asked for.
    if (historico_.UnidadesEscolhidas().sistema != SistemaUnidades::eua)
        return *linhas_;
    // Computed on the calling thread the first time US units need them, then kept in linhasEua_.
    if (!linhasEua_)
        linhasEua_ = CalcularLinhasDiagrama(SistemaUnidades::eua);
    return *linhasEua_;
}

void JanelaDiagramas::RefazerDiagramas()
{
    if (diagramas_[0] == nullptr)
        return;
    const Unidades& unidades = historico_.UnidadesEscolhidas();
    // Nothing is remade when the first chart, which stands for all of them, is already in these
    // units.
    if (diagramas_[0]->UnidadesDoDiagrama().sistema == unidades.sistema)
        return;
    // A chart's axes, lines and labels are laid out in its units: each is made anew in the
    // new ones (at its full extent) and given what the old one showed.
    for (const TipoDiagrama tipo : TODOS_OS_DIAGRAMAS) {
        const std::size_t i = Indice(tipo);
        Diagrama* antigo = diagramas_[i];
        diagramas_[i] = new Diagrama(tipo, historico_.Separador(), unidades);
        vistas_[i]->setChart(diagramas_[i]);
        // setChart releases the old chart from the view, so it is deleted here, after the view has
        // stopped using it.
        delete antigo;
    }
    // Only the chart shown gets its lines now; the others get them through DiagramaDoTipo when
    // shown or used.
    if (linhas_)
        diagramas_[Indice(DiagramaMostrado())]->DefinirLinhas(LinhasDeDesenho());
    EstadosNosDiagramas();
    AtualizarAnalise();
}

Diagrama& JanelaDiagramas::DiagramaDoTipo(TipoDiagrama tipo)
{
    // Builds the window when needed, and gives the chart the lines once they exist, so zoom and
    // export act on a drawn chart.
    Montar();
    Diagrama& d = *diagramas_[Indice(tipo)];
    if (linhas_ && !d.TemLinhas())
        d.DefinirLinhas(LinhasDeDesenho());
    return d;
}

QTableView& JanelaDiagramas::Tabela()
{
    Montar();
    return *tabela_;
}

void JanelaDiagramas::MostrarDiagrama(TipoDiagrama tipo)
{
    Montar();
    abas_->setCurrentIndex(static_cast<int>(Indice(tipo)));
}

TipoDiagrama JanelaDiagramas::DiagramaMostrado() const
{
    // Before the window is built, the T-s diagram is reported as shown.
    return abas_ == nullptr ? TipoDiagrama::TS : TODOS_OS_DIAGRAMAS[static_cast<std::size_t>(abas_->currentIndex())];
}

QChartView* JanelaDiagramas::VistaAtual() const
{
    return vistas_[Indice(DiagramaMostrado())];
}

void JanelaDiagramas::EscolherUnidades(SistemaUnidades sistema)
{
    Montar();
    const auto i = std::find(TODOS_OS_SISTEMAS.begin(), TODOS_OS_SISTEMAS.end(), sistema) - TODOS_OS_SISTEMAS.begin();
    unidades_->setCurrentIndex(static_cast<int>(i));
}

void JanelaDiagramas::LigarEstados(bool ligar)
{
    ligar_->setChecked(ligar);
}

bool JanelaDiagramas::EstadosLigados() const
{
    return ligar_->isChecked();
}

// ---------------------------------------------------------------------------
// States, analysis

void JanelaDiagramas::EstadosNosDiagramas()
{
    // Before the window is built there are no charts; Montar calls this once it has made them.
    if (diagramas_[0] == nullptr)
        return;
    std::vector<EstadoJanela> estados;
    estados.reserve(historico_.Entradas().size());
    for (const EntradaHistorico& entrada : historico_.Entradas())
        estados.push_back(entrada.resposta.estado);
    for (Diagrama* d : diagramas_)
        d->DefinirEstados(estados);
}

// The model always takes the state; the charts only once they exist, and until then they get the
// whole history later from Montar.
void JanelaDiagramas::AcrescentarEstado(const Pedido& pedido, const Resposta& resposta)
{
    historico_.Acrescentar(pedido, resposta);
    // When primeiroDaSessao_ is −1, the new state becomes the session's first, so the default
    // analysis starts with it and saving is allowed again.
    if (primeiroDaSessao_ < 0)
        primeiroDaSessao_ = static_cast<int>(historico_.Entradas().size()) - 1;
    MarcarParaGravar();
    if (diagramas_[0] == nullptr)
        return;
    for (Diagrama* d : diagramas_)
        d->AcrescentarEstado(resposta.estado);
    AtualizarAnalise();
}

std::vector<int> JanelaDiagramas::EstadosDaAnalise() const
{
    std::vector<int> indices;
    // The table shows the newest state first, so each row is mapped to its index in computation
    // order: with 10 entries, row 0 is index 9.
    if (tabela_ != nullptr)
        for (const QModelIndex& linha : tabela_->selectionModel()->selectedRows())
            indices.push_back(historico_.IndiceDaLinha(linha.row()));
    const int n = static_cast<int>(historico_.Entradas().size());
    // A selection of fewer than two rows is replaced by the session's states, from max(0,
    // primeiroDaSessao_) to the end.
    if (indices.size() < 2) {
        indices.clear();
        for (int i = std::max(0, primeiroDaSessao_); i < n; ++i)
            indices.push_back(i);
    }
    // Sorted, so the processes follow the order of computation and not the order of the clicks.
    std::sort(indices.begin(), indices.end());
    // Only the last MAXIMO_DA_ANALISE indices are kept.
    if (indices.size() > static_cast<std::size_t>(MAXIMO_DA_ANALISE))
        indices.erase(indices.begin(), indices.end() - MAXIMO_DA_ANALISE);
    return indices;
}

QString JanelaDiagramas::TextoDaAnalise() const
{
    return analise_ == nullptr ? QString() : analise_->toPlainText();
}

void JanelaDiagramas::AtualizarAnalise()
{
    if (analise_ == nullptr)
        return;
    const std::vector<int> indices = EstadosDaAnalise();
    const auto& entradas = historico_.Entradas();
    const char sep = historico_.Separador();
    // Found again here, because EstadosDaAnalise has already replaced a short selection with the
    // session's states.
    const bool selecionados = tabela_->selectionModel()->selectedRows().size() >= 2;
    std::vector<EstadoJanela> estados;
    std::vector<double> pressoes;
    for (const int i : indices) {
        estados.push_back(entradas[static_cast<std::size_t>(i)].resposta.estado);
        // The first value of DadosDoPedido for each request is passed to the analyses as the
        // pressure of each state.
        pressoes.push_back(DadosDoPedido(entradas[static_cast<std::size_t>(i)].pedido)[0]);
    }

    std::vector<int> selecao;
    // Selected states are highlighted only when the user actually selected them.
    if (selecionados)
        selecao = indices;
    std::vector<std::pair<PontoDiagrama, PontoDiagrama>> isentropicos;
    QString html;
    if (indices.size() < 2) {
        html = QStringLiteral("Selecione dois estados ou mais no histórico (Ctrl ou Shift + clique) para ver o "
                              "processo que formam: Δh, Δs, Δu, a variação da exergia de fluxo e, quando a "
                              "pressão muda, o estado isentrópico e a eficiência isentrópica. Uma sequência "
                              "fechada (o último estado igual ao primeiro) dá o resumo do ciclo.");
    } else {
        QStringList numeros;
        for (const int i : indices)
            numeros << QString::number(i + 1);
        html = QStringLiteral("<b>Estados %1</b> (%2)<br>")
                   .arg(numeros.join(QStringLiteral(" → ")),
                        selecionados ? QStringLiteral("selecionados") : QStringLiteral("calculados nesta sessão"));
        std::optional<Ciclo> ciclo;
        std::vector<Processo> processos;
        // A closed sequence is analysed as one cycle each time, and its processes are taken from
        // the cycle's result.
        if (CicloFechado(estados)) {
            ciclo = AnalisarCiclo(estados, ModoCalculo::padrao, pressoes);
            processos = ciclo->processos;
        } else {
            // Each process once: a press analyses the session's states again.
            for (std::size_t k = 0; k + 1 < estados.size(); ++k) {
                // The cache is keyed by the pair of entry indices; Substituir and Desfazer clear
                // it, because the same indices then point to other states.
                const std::pair<int, int> chave(indices[k], indices[k + 1]);
                auto feito = processos_.find(chave);
                if (feito == processos_.end())
                    feito = processos_
                                .emplace(chave, AnalisarProcesso(estados[k], estados[k + 1], ModoCalculo::padrao,
                                                                 pressoes[k + 1]))
                                .first;
                processos.push_back(feito->second);
            }
        }
        QString resumo;
        if (ciclo) {
            resumo += QStringLiteral("<p><b>Ciclo</b>: calor recebido = %1 kJ/kg, calor rejeitado = %2 kJ/kg, "
                                   "trabalho produzido = %3 kJ/kg, consumido = %4 kJ/kg, trabalho líquido = %5 "
                                   "kJ/kg; <b>eficiência térmica = %6</b>, razão de trabalho reverso = %7.<br>"
                                   "<i>%8</i>")
                        .arg(Diferenca(ciclo->calorRecebido, CASAS_ENERGIA, sep),
                             Diferenca(ciclo->calorRejeitado, CASAS_ENERGIA, sep),
                             Diferenca(ciclo->trabalhoProduzido, CASAS_ENERGIA, sep),
                             Diferenca(ciclo->trabalhoConsumido, CASAS_ENERGIA, sep),
                             Diferenca(ciclo->trabalhoLiquido, CASAS_ENERGIA, sep), PorCento(ciclo->eficiencia, sep),
                             PorCento(ciclo->razaoTrabalhoReverso, sep), QString::fromUtf8(HIPOTESE_DO_CICLO));
            // Warnings beginning with "processo " are left out of the cycle's paragraph; each
            // process's own warnings are shown under it below.
            std::vector<std::string> proprios;
            for (const std::string& aviso : ciclo->avisos)
                if (!aviso.starts_with("processo "))
                    proprios.push_back(aviso);
            resumo += Avisos(proprios) + QStringLiteral("</p>");
        }
        // The cycle first, then its processes.
        html += resumo;
        for (std::size_t k = 0; k < processos.size(); ++k) {
            const Processo& p = processos[k];
            // 1-based numbers, the same as the state numbers in the table.
            const int a = indices[k] + 1, b = indices[k + 1] + 1;
            html += QStringLiteral("<p><b>%1 → %2</b> (%3): Δh = %4 kJ/kg, Δs = %5 kJ/kg°C, Δu = %6 kJ/kg, "
                                   "Δ exergia de fluxo = %7 kJ/kg")
                        .arg(a)
                        .arg(b)
                        .arg(QString::fromUtf8(NomeDoTipo(p.tipo)), Diferenca(p.dh, CASAS_ENERGIA, sep),
                             Diferenca(p.ds, CASAS_ENTROPIA, sep), Diferenca(p.du, CASAS_ENERGIA, sep),
                             Diferenca(p.dExergia, CASAS_ENERGIA, sep));
            if (p.temIsentropico) {
                const EstadoJanela& s = p.isentropico;
                html += QStringLiteral("<br>fim isentrópico %1s: p = %2 bar, t = %3 °C, h = %4 kJ/kg, "
                                       "(meta)título = %5; eficiência isentrópica = %6")
                            .arg(b)
                            .arg(Curto(static_cast<double>(s.pressao), sep),
                                 Curto(static_cast<double>(s.temperatura), sep),
                                 Curto(static_cast<double>(s.entalpia), sep),
                                 Curto(static_cast<double>(s.metatitulo), sep), PorCento(p.eficiencia, sep));
                // Each isentropic end is drawn as a pair: the process's first state, then that end
                // state.
                isentropicos.emplace_back(PontoDoEstado(estados[k]), PontoDoEstado(s));
            }
            html += Avisos(p.avisos) + QStringLiteral("</p>");
        }
        // Three or more states that do not close get a hint on how to obtain the cycle summary.
        if (!ciclo && estados.size() >= 3) {
            html += QStringLiteral("<p><i>Para o resumo do ciclo, o último estado deve ser o primeiro "
                                   "(calcule-o de novo no fim).</i></p>");
        }
    }
    // The browser is set only when the text differs from the last one set, so an unchanged
    // analysis is not reloaded.
    if (html != htmlDaAnalise_) {
        htmlDaAnalise_ = html;
        analise_->setHtml(html);
    }

    std::vector<PontoDiagrama> caminho;
    // A path is built only when "Ligar estados" is checked and at least two states are analysed.
    if (ligar_->isChecked() && indices.size() >= 2) {
        for (std::size_t k = 0; k + 1 < indices.size(); ++k) {
            const std::pair<int, int> chave(indices[k], indices[k + 1]);
            auto trecho = trechos_.find(chave);
            if (trecho == trechos_.end())
                trecho = trechos_.emplace(chave, TrechoDoProcesso(estados[k], estados[k + 1])).first;
            // From the second segment on, the first point is dropped, so each joint between
            // segments appears only once in the path.
            caminho.insert(caminho.end(), trecho->second.begin() + (k == 0 ? 0 : 1), trecho->second.end());
        }
    }
    for (Diagrama* d : diagramas_) {
        d->DefinirCaminho(caminho);
        d->DefinirSelecionados(selecao);
        d->DefinirIsentropicos(isentropicos);
    }
    // Kept for ExportarDiagrama, which gives the same path, selection and isentropic points to the
    // exported copy.
    caminhoAtual_ = std::move(caminho);
    selecaoAtual_ = std::move(selecao);
    isentropicosAtuais_ = std::move(isentropicos);
}

// ---------------------------------------------------------------------------
// Commands

void JanelaDiagramas::MostrarMensagem(const QString& texto, bool comDesfazer)
{
    // Before the window is built, kept until it is.
    mensagem_ = texto;
    mensagemComDesfazer_ = comDesfazer;
    // Before Montar, only the text and its undo flag are stored; Montar shows them once the bar
    // exists.
    if (textoDaMensagem_ == nullptr)
        return;
    textoDaMensagem_->setText(texto);
    botaoDesfazer_->setVisible(comDesfazer);
    // An empty text hides the bar.
    barraDeMensagem_->setVisible(!texto.isEmpty());
}

QString JanelaDiagramas::Mensagem() const
{
    // A bar closed by the user counts as no message.
    if (barraDeMensagem_ != nullptr && !barraDeMensagem_->isVisibleTo(this))
        return QString();
    return mensagem_;
}

void JanelaDiagramas::Substituir(std::vector<EntradaHistorico> entradas, int primeiroDaSessao, const QString& descricao)
{
    // The old entries and the old session start become the single undo, replacing any earlier one.
    Desfeito anterior{historico_.Substituir(std::move(entradas)), primeiroDaSessao_, descricao};
    primeiroDaSessao_ = primeiroDaSessao;
    // Both caches are keyed by entry index, so they no longer hold once the entries change.
    trechos_.clear();
    processos_.clear();
    desfazer_ = std::move(anterior);
    desfazerAcao_->setEnabled(true);
    MarcarParaGravar();
    EstadosNosDiagramas();
    AtualizarAnalise();
    MostrarMensagem(descricao, true);
}

void JanelaDiagramas::Limpar()
{
    const int n = static_cast<int>(historico_.Entradas().size());
    // A session start of 0 makes every state computed afterwards part of the session.
    Substituir({}, 0, QStringLiteral("Histórico limpo: %1 estado(s) retirado(s). Ctrl+Z desfaz.").arg(n));
}

void JanelaDiagramas::AbrirHistorico(const QString& caminho)
{
    QFile arquivo(caminho);
    // Failing to open the file throws and leaves the history as it was.
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ErroExportacao(
            QStringLiteral("Não foi possível abrir %1: %2").arg(caminho, arquivo.errorString()).toStdString());
    const QByteArray texto = arquivo.readAll();
    LeituraHistorico leitura;
    try {
        leitura = LerHistoricoCsv(std::string_view(texto.constData(), static_cast<std::size_t>(texto.size())));
    } catch (const ErroHistorico& erro) {
        // Thrown again with the file's path in front of the reason.
        throw ErroHistorico(
            QStringLiteral("%1 não é um histórico: %2").arg(caminho, QString::fromStdString(erro.what())).toStdString());
    }
    QString descricao = QStringLiteral("Aberto %1: %2 estado(s)").arg(QFileInfo(caminho).fileName()).arg(leitura.entradas.size());
    if (leitura.falhas > 0)
        descricao += QStringLiteral("; %1 linha(s) de cálculos que falharam ficaram de fora").arg(leitura.falhas);
    if (leitura.ilegiveis > 0)
        descricao += QStringLiteral("; %1 linha(s) ilegíveis ficaram de fora").arg(leitura.ilegiveis);
    const int n = static_cast<int>(leitura.entradas.size());
    // The opened states all count as coming before the session: opening 8 states makes index 8 the
    // session's first.
    Substituir(std::move(leitura.entradas), n, descricao + QStringLiteral(". Ctrl+Z desfaz."));
}

bool JanelaDiagramas::Desfazer()
{
    // Only one level of undo: this gives false when there is nothing to undo.
    if (!desfazer_)
        return false;
    Desfeito d = std::move(*desfazer_);
    desfazer_.reset();
    desfazerAcao_->setEnabled(false);
    // The entries displaced by the undo are not kept, so an undo cannot itself be undone.
    historico_.Substituir(std::move(d.entradas));
    primeiroDaSessao_ = d.primeiroDaSessao;
    trechos_.clear();
    processos_.clear();
    MarcarParaGravar();
    EstadosNosDiagramas();
    AtualizarAnalise();
    MostrarMensagem(QStringLiteral("Desfeito: o histórico voltou a ter %1 estado(s).").arg(historico_.Entradas().size()),
                    false);
    return true;
}

void JanelaDiagramas::Copiar()
{
    // An empty list makes TextoTabulado give every row.
    QList<int> linhas;
    if (tabela_ != nullptr)
        for (const QModelIndex& indice : tabela_->selectionModel()->selectedRows())
            linhas.append(indice.row());
    QGuiApplication::clipboard()->setText(historico_.TextoTabulado(linhas));
}

void JanelaDiagramas::ExportarCsv(const QString& caminho)
{
    // The text is built before the file is touched, so any failure reaches the caller as an
    // exception.
    const std::string texto = historico_.TextoCsv();
    GravarComSeguranca(caminho, [&](QIODevice& destino) {
        if (destino.write(texto.data(), static_cast<qint64>(texto.size())) != static_cast<qint64>(texto.size()))
            throw ErroExportacao(
                QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, destino.errorString()).toStdString());
    });
}

void JanelaDiagramas::ExportarDiagrama(TipoDiagrama tipo, const QString& caminho)
{
    // At the size the chart has on the screen; one never shown, at the command line's size.
    QSize tamanho = DiagramaDoTipo(tipo).size().toSize();
    // A chart that was never laid out is exported at 800 × 600 px.
    if (tamanho.width() < LADO_MINIMO_DA_IMAGEM || tamanho.height() < LADO_MINIMO_DA_IMAGEM)
        tamanho = TAMANHO_SEM_TELA;
    ExportarDiagrama(tipo, caminho, TamanhoImagem{tamanho, TamanhoImagem::PIXELS_POR_POLEGADA_TELA});
}

void JanelaDiagramas::ExportarDiagrama(TipoDiagrama tipo, const QString& caminho, const TamanhoImagem& tamanho)
{
    FormatoDoArquivo(caminho);
    Diagrama& original = DiagramaDoTipo(tipo);
    // A copy laid out at the size asked for, with what the screen shows.
    QGraphicsScene cena;
    auto* copia = new Diagrama(tipo, historico_.Separador(), historico_.UnidadesEscolhidas());
    cena.addItem(copia);
    copia->setBackgroundRoundness(0);
    copia->resize(tamanho.Logico());
    // If the lines were never drawn, this blocks until the background computation has finished.
    if (!linhas_)
        linhas_ = vigia_.future().result();
    copia->DefinirLinhas(LinhasDeDesenho());
    std::vector<EstadoJanela> estados;
    for (const EntradaHistorico& entrada : historico_.Entradas())
        estados.push_back(entrada.resposta.estado);
    copia->DefinirEstados(estados);
    copia->DefinirCaminho(caminhoAtual_);
    copia->DefinirSelecionados(selecaoAtual_);
    copia->DefinirIsentropicos(isentropicosAtuais_);
    // The copy shows the same part of the diagram as the chart on screen.
    copia->DefinirAreaVisivel(original.AreaVisivel());
    // The chart lays out its legend and axes from the event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    SalvarDiagrama(*copia, caminho, tamanho);
}

void JanelaDiagramas::PerguntarImagem()
{
    const TipoDiagrama tipo = DiagramaMostrado();
    // The first preset is the size of the chart now shown.
    DialogoDeImagem dialogo(this, VistaAtual()->chart()->size().toSize());
    if (dialogo.exec() != QDialog::Accepted)
        return;
    const TamanhoImagem tamanho = dialogo.Tamanho();
    const QString nome = NOMES_DOS_DIAGRAMAS[Indice(tipo)];
    // The name suggested drops '-' and ' ' from the diagram's name: "log p-h" becomes
    // "diagrama-logph.png" and "T-s" becomes "diagrama-Ts.png".
    const QString caminho = NomeDoDialogo(
        this, QStringLiteral("Exportar o diagrama %1").arg(nome),
        QStringLiteral("diagrama-%1.png").arg(QString(nome).remove(QLatin1Char('-')).remove(QLatin1Char(' '))),
        QStringLiteral("Imagem PNG (*.png);;Imagem SVG (*.svg)"), QStringLiteral("png"), QFileDialog::AcceptSave);
    if (caminho.isEmpty())
        return;
    ExecutarComAviso(this, windowTitle(), [&] { ExportarDiagrama(tipo, caminho, tamanho); });
}

void JanelaDiagramas::PerguntarCsv()
{
    const QString caminho = NomeDoDialogo(this, QStringLiteral("Salvar o histórico como"),
                                          QStringLiteral("historico.csv"), QStringLiteral("CSV (*.csv)"),
                                          QStringLiteral("csv"), QFileDialog::AcceptSave);
    if (caminho.isEmpty())
        return;
    ExecutarComAviso(this, windowTitle(), [&] { ExportarCsv(caminho); });
}

void JanelaDiagramas::PerguntarAbrir()
{
    const QString caminho = NomeDoDialogo(this, QStringLiteral("Abrir um histórico"), QString(),
                                          QStringLiteral("CSV (*.csv);;Todos os arquivos (*)"), QStringLiteral("csv"),
                                          QFileDialog::AcceptOpen);
    if (caminho.isEmpty())
        return;
    ExecutarComAviso(this, windowTitle(), [&] { AbrirHistorico(caminho); });
}

// ---------------------------------------------------------------------------
// Mouse and keys on the diagrams

void JanelaDiagramas::Apontar(QChartView& vista, const QPoint& posicao)
{
    // Every chart set into the views by Montar and RefazerDiagramas is a Diagrama.
    auto* diagrama = static_cast<Diagrama*>(vista.chart());
    // The position goes from the viewport to the scene and then to the chart's own coordinates
    // before the chart looks for a state there.
    const int indice = diagrama->EstadoEm(diagrama->mapFromScene(vista.mapToScene(posicao)));
    const auto& entradas = historico_.Entradas();
    // Away from any state, the tooltip is hidden only when one was shown, so other tooltips are
    // left alone.
    if (indice < 0 || indice >= static_cast<int>(entradas.size())) {
        if (apontado_ >= 0)
            QToolTip::hideText();
        apontado_ = -1;
        return;
    }
    apontado_ = indice;
    QString texto = ResumoDoEstado(entradas[static_cast<std::size_t>(indice)], indice + 1, historico_.Separador(),
                                   historico_.UnidadesEscolhidas());
    // A state outside the visible ranges is drawn on the border, and the tooltip says so.
    if (diagrama->NaBorda(indice))
        texto += QStringLiteral("\n(fora do desenho: marcado na borda)");
    QToolTip::showText(vista.viewport()->mapToGlobal(posicao), texto, vista.viewport());
}

bool JanelaDiagramas::eventFilter(QObject* alvo, QEvent* evento)
{
    if (evento->type() == QEvent::MouseMove) {
        // Mouse moves come from the viewports, which have mouse tracking on, so a button need not
        // be held.
        for (QChartView* vista : vistas_)
            if (vista != nullptr && alvo == vista->viewport())
                Apontar(*vista, static_cast<QMouseEvent*>(evento)->position().toPoint());
    } else if (evento->type() == QEvent::Resize) {
        // A legend squeezed to its markers tells nothing: shown only where it has room.
        for (QChartView* vista : vistas_)
            if (vista != nullptr && alvo == vista)
                vista->chart()->legend()->setVisible(vista->width() >= LARGURA_DA_LEGENDA);
    } else if (evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        for (QChartView* vista : vistas_) {
            // Only arrow keys without a modifier scroll; every other key goes on to the view.
            if (vista == nullptr || alvo != vista || tecla->modifiers() != Qt::NoModifier)
                continue;
            const QRectF area = vista->chart()->plotArea();
            const qreal dx = PASSO_DE_ROLAGEM * area.width(), dy = PASSO_DE_ROLAGEM * area.height();
            switch (tecla->key()) {
            case Qt::Key_Left: vista->chart()->scroll(-dx, 0); return true;
            case Qt::Key_Right: vista->chart()->scroll(dx, 0); return true;
            case Qt::Key_Up: vista->chart()->scroll(0, dy); return true;
            case Qt::Key_Down: vista->chart()->scroll(0, -dy); return true;
            default: break;
            }
        }
    }
    // Events that are not handled here go on as usual.
    return QWidget::eventFilter(alvo, evento);
}

// ---------------------------------------------------------------------------
// Placement

void JanelaDiagramas::MostrarAoLado(const QWidget& principal)
{
    // Placement happens only on the first call; later calls just show, restore or raise the
    // window.
    if (!posicionada_) {
        posicionada_ = true;
        Montar();
        principal_ = &principal;
        const QRect salvo = Configuracao().value(QLatin1String(CHAVE_QUADRO)).toRect();
        const QRect tela = principal.screen()->availableGeometry();
        const QMargins margens = MargensDoQuadro(principal);
        const QSize comMargens(margens.left() + margens.right(), margens.top() + margens.bottom());
        // The saved frame is used only when LugarSalvoServe accepts it for this screen and the
        // main window's frame.
        restaurado_ = LugarSalvoServe(salvo, tela, principal.frameGeometry(), TAMANHO_MINIMO + comMargens);
        alvo_ = restaurado_ ? salvo : Lugar(principal, margens);
        // The companion's frame is taken to be as wide as the main window's
        // until the window system says otherwise.
        setGeometry(alvo_.marginsRemoved(margens));
        // The size set now is remembered, so Verificar can tell whether the user or the window
        // system resized the window since.
        tamanhoPosto_ = alvo_.marginsRemoved(margens).size();
        // The frames are checked three times, at 300, 1000 and 2500 ms after showing.
        for (const int espera : ESPERAS_DA_VERIFICACAO)
            QTimer::singleShot(espera, this, &JanelaDiagramas::Verificar);
    }
    // The separator is read again on every show.
    historico_.DefinirSeparador(SeparadorDecimal());
    // A minimized window is restored rather than only shown.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
}

QRect JanelaDiagramas::Lugar(const QWidget& principal, const QMargins& margens) const
{
    const QSize comMargens(margens.left() + margens.right(), margens.top() + margens.bottom());
    // The main window's frame margins are added to both sizes, so they are compared with frames
    // and not with client areas.
    return LugarDaCompanheira(principal.screen()->availableGeometry(), principal.frameGeometry(),
                              TAMANHO_DESEJADO + comMargens, TAMANHO_MINIMO + comMargens);
}

// Once both windows are shown, the frames the window manager drew are known
// (it may take a while to say): the place is worked out again from the main
// window's real frame, and the companion fitted into it with its own.
void JanelaDiagramas::Verificar()
{
    // Nothing to check while the window is hidden or before a place was chosen.
    if (!isVisible() || alvo_.isNull())
        return;
    // Resized since it was placed (by the user, or by the window system to
    // fit its rules): that size holds, the place is not worked out again.
    if (size() != tamanhoPosto_) {
        alvo_ = frameGeometry();
        return;
    }
    const QMargins margens = MargensDoQuadro(*this);
    // A restored place is kept as saved; otherwise the place is worked out again with this
    // window's real margins.
    if (!restaurado_ && principal_ != nullptr)
        alvo_ = Lugar(*principal_, margens);
    // The window is moved only when its frame differs from the target, and the size set is
    // remembered again.
    if (frameGeometry() != alvo_) {
        setGeometry(alvo_.marginsRemoved(margens));
        tamanhoPosto_ = alvo_.marginsRemoved(margens).size();
    }
}

void JanelaDiagramas::SalvarLugar(bool comQuadro)
{
    // Nothing is saved before the window was placed and built.
    if (!posicionada_ || diagramas_[0] == nullptr)
        return;
    QSettings configuracao = Configuracao();
    // The destructor passes false when the window is hidden; its frame was already saved by
    // hideEvent when it was hidden.
    if (comQuadro)
        configuracao.setValue(QLatin1String(CHAVE_QUADRO), frameGeometry());
    configuracao.setValue(QLatin1String(CHAVE_DIAGRAMA), abas_->currentIndex());
    configuracao.setValue(QLatin1String(CHAVE_LIGAR), ligar_->isChecked());
    configuracao.setValue(QLatin1String(CHAVE_DIVISAO), divisao_->saveState());
}

void JanelaDiagramas::Alternar(const QWidget& principal)
{
    // A minimized window counts as hidden, so F2 brings it back rather than hiding it.
    if (isVisible() && !isMinimized())
        hide();
    else
        MostrarAoLado(principal);
}

void JanelaDiagramas::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // The lines may have arrived before the window was visible; they are drawn now.
    DesenharLinhas();
}

void JanelaDiagramas::hideEvent(QHideEvent* evento)
{
    // Only a hide made by the program saves the place; a spontaneous hide, which comes from the
    // window system, does not.
    if (!evento->spontaneous())
        SalvarLugar(true);
    QWidget::hideEvent(evento);
}

void InstalarAtalhoDiagramas(QWidget& principal, JanelaDiagramas& diagramas)
{
    // One shortcut for the whole program, so that F2 also hides the companion from within it.
    auto* atalho = new QShortcut(TECLA_DIAGRAMAS, &principal);
    // An application-wide context lets F2 work while either window has the focus.
    atalho->setContext(Qt::ApplicationShortcut);
    QObject::connect(atalho, &QShortcut::activated, &diagramas, [&principal, &diagramas] {
        diagramas.Alternar(principal);
    });
    // The companion shows the main window's icon.
    diagramas.setWindowIcon(principal.windowIcon());
}

bool PedeDiagramas(const QStringList& argumentos)
{
    // Only an exact "--diagramas" among the arguments counts.
    return argumentos.contains(QStringLiteral("--diagramas"));
}
