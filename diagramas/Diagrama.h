#pragma once

#include <array>
#include <vector>

#include <QList>

#include <QChart>
#include <QPointF>
#include <QString>

#include "diagramas/LinhasDiagrama.h"

class QLineSeries;
class QScatterSeries;
class QXYSeries;
class QValueAxis;
struct EstadoJanela;

// Which diagram: temperature or enthalpy against entropy.
enum class TipoDiagrama { TS, HS };

// The series that show the states: the path through all of them, the earlier
// ones (clean or flagged) and the current one (clean or flagged).
enum class CamadaEstados { CAMINHO, ANTERIORES, ANTERIORES_SINALIZADOS, ATUAL, ATUAL_SINALIZADO };

// Where a point lies on a diagram: x the entropy, y the temperature (T-s) or the enthalpy (h-s).
QPointF Coordenadas(TipoDiagrama tipo, const PontoDiagrama& ponto);
QPointF Coordenadas(TipoDiagrama tipo, const EstadoJanela& estado);

// Whether a state is drawn as flagged: it did not converge or lies outside the equation's range.
bool Sinalizado(const EstadoJanela& estado);

// One diagram as a chart: the reference lines, then the states in the order
// they were computed, joined by the process path; the newest is the current
// state, drawn larger. A flagged state is drawn in its own colour.
class Diagrama : public QChart {
    Q_OBJECT

public:
    // separador: the decimal separator of the labels and axes, '.' or ','.
    Diagrama(TipoDiagrama tipo, char separador);

    TipoDiagrama Tipo() const { return tipo_; }

    // Draws the reference lines (once; the states already added stay).
    void DefinirLinhas(const LinhasDiagrama& linhas);
    bool TemLinhas() const { return temLinhas_; }

    // Adds a state at the end of the path; it becomes the current state.
    void AcrescentarEstado(const EstadoJanela& estado);
    // Removes every state.
    void LimparEstados();
    int NumeroDeEstados() const { return static_cast<int>(estados_.size()); }

    // The series of a line by its name (for the lines, one name each), or null.
    QLineSeries* Linha(const QString& nome) const;
    // The points of a layer, in the order the states were added.
    QList<QPointF> Estados(CamadaEstados camada) const;

    // The names of the lines' series.
    static QString NomeLiquido();
    static QString NomeVapor();
    static QString NomeSinalizado();
    QString NomeIsobara(double pressaoBar) const;
    QString NomeTitulo(double titulo) const;
    QString NomeIsoterma() const;

    // The state whose marker lies under a position in the chart's coordinates
    // (the newest when markers overlap), counted from the first; -1 for none.
    int EstadoEm(const QPointF& posicao);

private:
    struct Marca {
        QPointF ponto;
        bool sinalizado;
        bool naEscala;  // converged: the axes widen to show it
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

    QLineSeries* NovaLinha(const QString& nome, const QColor& cor, qreal largura, Qt::PenStyle estilo,
                           const std::vector<PontoDiagrama>& pontos);
    QLineSeries* NovaSerieDeEstados(const QString& nome, const QColor& cor, qreal tamanho);
    void Rotulo(const QString& texto, const PontoDiagrama& ponto, const QColor& cor);
    void RotuloDaIsobara(const LinhaDiagrama& isobara, std::size_t ordem);
    void Prender(QAbstractSeries* serie, bool naLegenda);
    QLineSeries* NovoPedacoDoCaminho();
    std::vector<QXYSeries*> SeriesDosEstados() const;
    void PrenderEstados();
    void SoltarEstados();
    void AcrescentarAoPedaco(std::vector<QLineSeries*>& pedacos, const QPointF& ponto);
    void NovoPedacoNoTopo(QXYSeries* pedaco);
    void AjustarEixos();
    QString Numero(double valor) const;

    TipoDiagrama tipo_;
    char separador_;
    bool temLinhas_ = false;
    QValueAxis* eixoX_;
    QValueAxis* eixoY_;
    Faixa dominio_;  // the range of the reference lines
    std::vector<QLineSeries*> caminho_;                  // pieces of the process path
    std::array<std::vector<QLineSeries*>, 2> anteriores_;  // pieces of the earlier states: clean, flagged
    QLineSeries* atual_;
    QLineSeries* atualSinalizado_;
    std::vector<Marca> estados_;
};
