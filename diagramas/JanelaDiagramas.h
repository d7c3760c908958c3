#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QFutureWatcher>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "calc/Processo.h"
#include "diagramas/Diagrama.h"
#include "diagramas/Exportacao.h"
#include "diagramas/Historico.h"
#include "diagramas/LinhasDiagrama.h"

class QAction;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QHideEvent;
class QShowEvent;
class QSplitter;
class QTabWidget;
class QTableView;
class QTextBrowser;
struct Pedido;
struct Resposta;

// The companion window "Diagramas e histórico": the T-s, h-s and log p-h
// diagrams with the states of the history, the table of those states, kept
// across runs in the user's data folder, and the analysis of the process or
// cycle they form. Non-modal, a window of its own beside the main window;
// closing it hides it. The reference lines come from LinhasDoProcesso and are
// drawn once they are ready and the window is shown.
class JanelaDiagramas : public QWidget {
    Q_OBJECT

public:
    // Reads back the saved history (a damaged file is set aside, with a message).
    explicit JanelaDiagramas(QWidget* parent = nullptr);
    // Writes the history if a change is still unsaved.
    ~JanelaDiagramas() override;

    void setVisible(bool visivel) override;

    // A state the main window computed: a row of the history and a point on every diagram.
    void AcrescentarEstado(const Pedido& pedido, const Resposta& resposta);

    // Shows the window (beside `principal` the first time, or where it was
    // last, when that still fits), or hides it when shown.
    void Alternar(const QWidget& principal);
    void MostrarAoLado(const QWidget& principal);

    // The commands. Copiar: the selected rows (all when none) to the
    // clipboard, tab-separated at full precision. ExportarCsv ("Salvar
    // como..."): the whole history to a CSV with the batch's columns, raises
    // ErroExportacao. AbrirHistorico ("Abrir..."): a history of such a CSV in
    // place of this one, undoable; raises ErroHistorico or ErroExportacao and
    // keeps this one. Limpar: an empty history, undoable. Desfazer: undoes the
    // last Limpar or Abrir; false when there is none.
    void Copiar();
    void ExportarCsv(const QString& caminho);
    void AbrirHistorico(const QString& caminho);
    void Limpar();
    bool Desfazer();
    bool PodeDesfazer() const { return desfazer_.has_value(); }

    // A diagram to a PNG or SVG file, at its size on the screen or at the size
    // and resolution given, as shown (zoom, joined states); raises ErroExportacao.
    void ExportarDiagrama(TipoDiagrama tipo, const QString& caminho);
    void ExportarDiagrama(TipoDiagrama tipo, const QString& caminho, const TamanhoImagem& tamanho);

    // "Ligar estados": the states of the analysis joined in order, as a process.
    // The units of the charts, the history's table, its copied text and the tooltips (remembered between runs).
    void EscolherUnidades(SistemaUnidades sistema);
    void LigarEstados(bool ligar);
    bool EstadosLigados() const;
    void MostrarDiagrama(TipoDiagrama tipo);
    TipoDiagrama DiagramaMostrado() const;

    // The states the panel analyses, by their index in the history: the
    // selected rows in the order computed, or without a selection (or with
    // one row) the states computed since the program started; at most the
    // last MAXIMO_DA_ANALISE.
    std::vector<int> EstadosDaAnalise() const;
    static constexpr int MAXIMO_DA_ANALISE = 25;
    // The panel's text as the user reads it.
    QString TextoDaAnalise() const;

    // The history file: historico.csv in the user's data folder.
    static QString CaminhoDoHistorico();
    // Writes the history now, if anything is unsaved, and waits for it.
    void GravarAgora();
    // The message bar's text; empty when it is hidden.
    QString Mensagem() const;
    // The frame the window was placed at (window-system coordinates).
    QRect QuadroPretendido() const { return alvo_; }

    // The parts of the window; the diagrams and the table are made when first
    // needed (at the latest when the window is first shown), so that a window
    // that is never opened costs the program's start nothing but its history.
    Diagrama& DiagramaDoTipo(TipoDiagrama tipo);
    ModeloHistorico& Historico() { return historico_; }
    QTableView& Tabela();
    // Every command of the window, each with its shortcut.
    QList<QAction*> Comandos();

    // Whether the reference lines are drawn on the chart shown (only ever once
    // the window has been shown; on the others when they are first shown or
    // asked for by DiagramaDoTipo).
    bool LinhasProntas() const;

    // The sizes the window opens at and shrinks to, outside its frame.
    static QSize TamanhoDesejado();
    static QSize TamanhoMinimo();

signals:
    // The reference lines have been drawn on every diagram.
    void LinhasDesenhadas();
    // A write of the history file ended (ok false: it failed, and the message bar says why).
    void HistoricoGravado(bool ok);

protected:
    void showEvent(QShowEvent* evento) override;
    void hideEvent(QHideEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    struct Desfeito {
        std::vector<EntradaHistorico> entradas;
        int primeiroDaSessao;
        QString descricao;
    };

    void Montar();
    QAction* NovoComando(const QString& texto, const QKeySequence& tecla, const QString& explicacao);
    void CriarComandos();
    void DesenharLinhas();
    void PerguntarImagem();
    void PerguntarCsv();
    void PerguntarAbrir();
    void Substituir(std::vector<EntradaHistorico> entradas, int primeiroDaSessao, const QString& descricao);
    void EstadosNosDiagramas();
    // The lines the charts draw in the chosen units; the lines must be computed.
    const LinhasDiagrama& LinhasDeDesenho();
    // The charts made anew in the chosen units.
    void RefazerDiagramas();
    void AtualizarAnalise();
    void MostrarMensagem(const QString& texto, bool comDesfazer);
    void LerHistoricoSalvo();
    void MarcarParaGravar();
    void Gravar();
    void AposGravar();
    // The window's settings; its frame too when it has one on the screen.
    void SalvarLugar(bool comQuadro);
    void Verificar();
    QRect Lugar(const QWidget& principal, const QMargins& margens) const;
    QChartView* VistaAtual() const;
    // The values of the state under the mouse, in a tooltip.
    void Apontar(QChartView& vista, const QPoint& posicao);

    ModeloHistorico historico_;
    int primeiroDaSessao_ = 0;  // the first state computed in this run
    std::optional<Desfeito> desfazer_;
    std::array<Diagrama*, 3> diagramas_{};
    std::array<QChartView*, 3> vistas_{};
    QTabWidget* abas_ = nullptr;
    QTableView* tabela_ = nullptr;
    QTextBrowser* analise_ = nullptr;
    QSplitter* divisao_ = nullptr;
    QWidget* barraDeMensagem_ = nullptr;
    QLabel* textoDaMensagem_ = nullptr;
    QPushButton* botaoDesfazer_ = nullptr;
    QString mensagem_;
    QString htmlDaAnalise_;
    bool mensagemComDesfazer_ = false;
    // What is drawn over the states, as on the screen (for an exported copy).
    std::vector<PontoDiagrama> caminhoAtual_;
    std::vector<int> selecaoAtual_;
    std::vector<std::pair<PontoDiagrama, PontoDiagrama>> isentropicosAtuais_;
    QAction* ligar_ = nullptr;
    QComboBox* unidades_ = nullptr;
    QAction* desfazerAcao_ = nullptr;
    QList<QAction*> comandos_;
    QFutureWatcher<LinhasDiagrama> vigia_;
    std::optional<LinhasDiagrama> linhas_;
    std::optional<LinhasDiagrama> linhasEua_;  // with the isobars of US units, when first asked for
    // Segments of the joined path, by the indices of their two states.
    std::map<std::pair<int, int>, std::vector<PontoDiagrama>> trechos_;
    std::map<std::pair<int, int>, Processo> processos_;  // the same for the analysis
    QTimer temporizadorDeGravacao_;
    QFutureWatcher<QString> gravacao_;  // the error text, empty when written
    bool pendente_ = false;             // changed while being written
    bool sujo_ = false;                 // changed since the last write began
    bool posicionada_ = false;
    QSize tamanhoPosto_;  // the size the placement last gave the window
    QRect alvo_;
    bool restaurado_ = false;  // alvo_ is the place of an earlier run
    QPointer<const QWidget> principal_;
    int apontado_ = -1;  // the state whose tooltip is shown
};

// F2 on the main window (and in this one) shows or hides the companion window.
void InstalarAtalhoDiagramas(QWidget& principal, JanelaDiagramas& diagramas);

// Whether the program's arguments ask for the companion window at start.
bool PedeDiagramas(const QStringList& argumentos);
