#pragma once

#include <array>
#include <utility>
#include <vector>

#include <QList>

#include <QChart>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "calc/Unidades.h"
#include "diagramas/LinhasDiagrama.h"

class QCategoryAxis;
class QLineSeries;
class QScatterSeries;
class QXYSeries;
class QValueAxis;
struct EstadoJanela;

// Which diagram: temperature or enthalpy against entropy, or pressure (on a
// log axis) against enthalpy.
enum class TipoDiagrama { TS, HS, PH };

inline constexpr std::array<TipoDiagrama, 3> TODOS_OS_DIAGRAMAS = {TipoDiagrama::TS, TipoDiagrama::HS,
                                                                   TipoDiagrama::PH};

// The series that show the states: the process path (only when the user joins
// states), the earlier states (clean or flagged), the current one (clean or
// flagged), the states picked out and the isentropic end states.
enum class CamadaEstados {
    CAMINHO,
    ANTERIORES,
    ANTERIORES_SINALIZADOS,
    ATUAL,
    ATUAL_SINALIZADO,
    SELECIONADOS,
    ISENTROPICOS,
};

// Where a point lies on a diagram: x the entropy (T-s, h-s) or the enthalpy
// (p-h), y the temperature (T-s), the enthalpy (h-s) or log10 of the pressure
// in bar (p-h).
QPointF Coordenadas(TipoDiagrama tipo, const PontoDiagrama& ponto);
QPointF Coordenadas(TipoDiagrama tipo, const EstadoJanela& estado);

// Whether a state is drawn as flagged: it did not converge or lies outside the equation's range.
bool Sinalizado(const EstadoJanela& estado);

// A round step for ticks over a range: 1, 2 or 5 times a power of ten, giving
// about `marcas` intervals.
double PassoRedondo(double faixa, int marcas);

// Round pressures (bar) for a log axis from pMin to pMax: decades over a wide
// range, 1-2-5 over one to three decades, round linear steps within one.
std::vector<double> PressoesRedondas(double pMin, double pMax);

// One diagram as a chart: the reference lines, then the states in the order
// they were computed; the newest is the current state, drawn larger and in
// its own colour, a flagged state in red. The axes take in every state; one
// far outside the lines is drawn on the edge with an arrow. Ticks stay round
// and the lines' labels stay on their visible parts at every zoom.
class Diagrama : public QChart {
    Q_OBJECT

public:
    // separador: the decimal separator of the labels and axes, '.' or ','.
    // unidades: those of the axes and the lines' labels (states and lines are
    // given in the window's units); pressures absolute, as a log axis needs.
    Diagrama(TipoDiagrama tipo, char separador, const Unidades& unidades = {});

    TipoDiagrama Tipo() const { return tipo_; }

    // Draws the reference lines (once; the states already added stay).
    void DefinirLinhas(const LinhasDiagrama& linhas);
    bool TemLinhas() const { return temLinhas_; }
    // The units its axes, lines and labels are drawn in.
    const Unidades& UnidadesDoDiagrama() const { return unidades_; }

    // Adds a state; it becomes the current state.
    void AcrescentarEstado(const EstadoJanela& estado);
    // Replaces every state by these, the last one current.
    void DefinirEstados(const std::vector<EstadoJanela>& estados);
    // Removes every state and what is drawn over them.
    void LimparEstados();
    int NumeroDeEstados() const { return static_cast<int>(estados_.size()); }

    // What is drawn over the states: the joined process path (one polyline,
    // empty for none), the states picked out (by their index, from the
    // first), the isentropic end states each with the start of its process.
    void DefinirCaminho(const std::vector<PontoDiagrama>& caminho);
    void DefinirSelecionados(const std::vector<int>& indices);
    void DefinirIsentropicos(const std::vector<std::pair<PontoDiagrama, PontoDiagrama>>& inicioEFim);

    // The whole range of the axes, and the range shown (zoomed or not), in
    // the chart's coordinates.
    QRectF AreaCompleta() const { return areaCompleta_; }
    QRectF AreaVisivel() const;
    void DefinirAreaVisivel(const QRectF& area);
    void RestaurarZoom();

    // The series of a line by its name (for the lines, one name each), or null.
    QLineSeries* Linha(const QString& nome) const;
    // The points of a layer as drawn, in the order the states were added.
    QList<QPointF> Estados(CamadaEstados camada) const;
    // Where a state is drawn, and whether on the edge because it lies far outside.
    QPointF PontoDesenhado(int indice) const;
    bool NaBorda(int indice) const;
    // Where the label of that text is drawn, or a null point when it is hidden.
    QPointF PosicaoDoRotulo(const QString& texto) const;
    // The texts of the ticks of an axis as drawn now.
    QStringList Marcas(Qt::Orientation orientacao) const;

    // The names of the lines' and states' series.
    static QString NomeLiquido();
    static QString NomeVapor();
    static QString NomeSinalizado();
    static QString NomeAnteriores();
    static QString NomeAtual();
    QString NomeIsobara(double pressaoBar) const;
    QString NomeTitulo(double titulo) const;
    QString NomeIsoterma() const;
    QString NomeIsotermaPh(double temperatura) const;

    // The state whose marker lies under a position in the chart's coordinates
    // (the newest when markers overlap), counted from the first; -1 for none.
    int EstadoEm(const QPointF& posicao);

private:
    struct Marca {
        QPointF ponto;      // the state's coordinates
        QPointF desenhado;  // where it is drawn
        bool sinalizado;
        bool naBorda;       // far outside: on the edge, with an arrow
        int direcao;        // of the arrow: 0 left, 1 right, 2 down, 3 up
    };

    // The smallest box that holds the points given so far.
    struct Faixa {
        bool vazia = true;
        double xMin = 0.0;
        double xMax = 0.0;
        double yMin = 0.0;
        double yMax = 0.0;

        void Incluir(const QPointF& p);
    };

    struct RotuloDeLinha {
        QScatterSeries* serie;
        QList<QPointF> linha;  // the labelled line's points
        qsizetype preferido;   // where it sits when visible
        QString texto;
    };

    QLineSeries* NovaLinha(const QString& nome, const QColor& cor, qreal largura, Qt::PenStyle estilo,
                           const std::vector<PontoDiagrama>& pontos);
    QLineSeries* NovaSerieDeEstados(const QString& nome, const QColor& cor, qreal tamanho, int forma = 0);
    void Rotulo(const QString& texto, const std::vector<PontoDiagrama>& linha, std::size_t onde, const QColor& cor);
    void RotuloDaIsobara(const LinhaDiagrama& isobara, std::size_t ordem);
    // The lines of constant quality, every other one labelled (both charts).
    void LinhasDeTitulo(const LinhasDiagrama& linhas);
    void LinhasTs(const LinhasDiagrama& linhas);
    void LinhasPh(const LinhasDiagrama& linhas);
    void Prender(QAbstractSeries* serie, bool naLegenda);
    std::vector<QXYSeries*> Sobreposicoes() const;
    void SoltarSobreposicoes();
    void PrenderSobreposicoes();
    void AcrescentarAoPedaco(std::vector<QLineSeries*>& pedacos, const QPointF& ponto);
    Marca NovaMarca(const EstadoJanela& estado) const;
    void Posicionar(Marca& marca) const;
    bool AjustarEixos();
    void Redesenhar();
    void AtualizarMarcas();
    void MarcasPara(const QRectF& area);
    void ReposicionarRotulos();
    void AtualizarLegenda();
    QString Numero(double valor) const;
    // Where a point in the window's units lies on this chart, in its units.
    QPointF NoGrafico(const PontoDiagrama& ponto) const;
    QPointF NoGrafico(const EstadoJanela& estado) const;

    TipoDiagrama tipo_;
    char separador_;
    Unidades unidades_;
    bool temLinhas_ = false;
    QValueAxis* eixoX_;
    QValueAxis* eixoY_;           // a category axis of round pressures on the p-h chart
    QCategoryAxis* eixoLog_ = nullptr;
    Faixa dominio_;               // the range of the reference lines
    QRectF areaCompleta_;         // the axes' whole range
    std::vector<RotuloDeLinha> rotulos_;
    QLineSeries* caminho_;
    std::vector<QLineSeries*> linhasIsentropicas_;
    std::array<std::vector<QLineSeries*>, 2> anteriores_;  // pieces of the earlier states: clean, flagged
    QLineSeries* selecionados_;
    QLineSeries* isentropicos_;
    std::array<QLineSeries*, 4> setas_;  // states on the edge, by the arrow's direction
    QLineSeries* atual_;
    QLineSeries* atualSinalizado_;
    std::vector<Marca> estados_;
    std::vector<int> indicesSelecionados_;
    bool atualizando_ = false;
};
