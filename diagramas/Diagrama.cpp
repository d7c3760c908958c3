#include "diagramas/Diagrama.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineF>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include "calc/Calculo.h"

namespace {

const QColor COR_SATURACAO(0, 0, 0);
const QColor COR_ISOBARA(31, 119, 180);
const QColor COR_TITULO(140, 140, 140);
const QColor COR_ISOTERMA(140, 86, 75);
const QColor COR_CAMINHO(44, 120, 44);
const QColor COR_SINALIZADO(214, 39, 40);

constexpr qreal LARGURA_SATURACAO = 2.0;  // px
constexpr qreal LARGURA_LINHA = 1.0;      // px
constexpr qreal TAMANHO_ANTERIOR = 7.0;   // px, marker of an earlier state
constexpr qreal TAMANHO_ATUAL = 13.0;     // px, marker of the current state
constexpr qreal TAMANHO_DO_ROTULO = 1.0;  // px, marker that carries a label
constexpr qreal FOLGA_DO_APONTAR = 2.0;   // px around a marker that still counts as on it
// The states are kept in series of at most this many points: a chart
// recomputes every point of a series it changes, so only the last piece of
// each layer is recomputed when a state is added, whatever the history's length.
constexpr qsizetype PONTOS_POR_PEDACO = 64;

// The quality lines are labelled where they reach this temperature, between
// the isobars of 0.1 and 1 bar.
constexpr double TEMPERATURA_DOS_TITULOS = 70.0;  // C
constexpr double PASSO_DOS_ROTULOS_DE_TITULO = 0.1;  // between the qualities of TITULOS
// The isotherm is labelled this far along it, from the lowest pressure.
constexpr double POSICAO_ROTULO_ISOTERMA = 0.15;

// Steps to which the axes' ends are rounded: entropy, temperature, enthalpy.
constexpr double PASSO_S = 1.0;    // kJ/(kg K)
constexpr double PASSO_T = 100.0;  // C
constexpr double PASSO_H = 500.0;  // kJ/kg
// An end within this fraction of a step from a multiple is taken as the multiple.
constexpr double FOLGA_DO_PASSO = 0.001;
constexpr long MAXIMO_DE_INTERVALOS = 8;  // between ticks, unless the steps are odd in number
// Room above the highest line and right of the rightmost, as a fraction of
// the lines' extent, so that the top isotherm does not lie on the frame and
// the labels near the right edge are not cut.
constexpr double FOLGA_DO_TOPO = 0.03;
constexpr double FOLGA_DA_DIREITA = 0.03;

// Where each isobar's label sits, from the lowest pressure to the highest: the
// point where the isobar reaches this fraction of the way from its saturation
// temperature up to 1300 C. Staggered, so that the labels of neighbouring
// isobars, close together at high temperature, do not overlap.
constexpr std::array<double, ISOBARAS_BAR.size()> ALTURA_DO_ROTULO = {0.85, 0.75, 0.65, 0.55, 0.45, 0.35, 0.25};

// The number of ticks over a range that is a multiple of passo: a tick every
// step, or every two, four, ... steps while that leaves more than the most.
int Marcas(double faixa, double passo)
{
    long passos = std::lround(faixa / passo);
    while (passos > MAXIMO_DE_INTERVALOS && passos % 2 == 0)
        passos /= 2;
    return static_cast<int>(passos) + 1;
}

double Abaixo(double valor, double passo)
{
    return std::floor(valor / passo + FOLGA_DO_PASSO) * passo;
}

double Acima(double valor, double passo)
{
    return std::ceil(valor / passo - FOLGA_DO_PASSO) * passo;
}

QString Titulo(TipoDiagrama tipo)
{
    return tipo == TipoDiagrama::TS ? QStringLiteral("Diagrama T-s") : QStringLiteral("Diagrama h-s (Mollier)");
}

}  // namespace

QPointF Coordenadas(TipoDiagrama tipo, const PontoDiagrama& ponto)
{
    return {ponto.s, tipo == TipoDiagrama::TS ? ponto.t : ponto.h};
}

QPointF Coordenadas(TipoDiagrama tipo, const EstadoJanela& estado)
{
    return Coordenadas(tipo, PontoDiagrama{static_cast<double>(estado.entropia),
                                           static_cast<double>(estado.temperatura),
                                           static_cast<double>(estado.entalpia)});
}

bool Sinalizado(const EstadoJanela& estado)
{
    return estado.naoConvergiu || estado.foraDaFaixa;
}

QString Diagrama::NomeLiquido()
{
    return QStringLiteral("Líquido saturado");
}

QString Diagrama::NomeSinalizado()
{
    return QStringLiteral("Não convergiu ou fora da faixa");
}

QString Diagrama::NomeVapor()
{
    return QStringLiteral("Vapor saturado");
}

Diagrama::Diagrama(TipoDiagrama tipo, char separador)
    : tipo_(tipo), separador_(separador), eixoX_(new QValueAxis), eixoY_(new QValueAxis)
{
    setTitle(Titulo(tipo));
    setLocalizeNumbers(true);
    setLocale(separador == ',' ? QLocale(QLocale::Portuguese, QLocale::Brazil) : QLocale::c());
    eixoX_->setTitleText(QStringLiteral("Entropia (kJ/kg°C)"));
    eixoY_->setTitleText(tipo == TipoDiagrama::TS ? QStringLiteral("Temperatura (°C)")
                                                  : QStringLiteral("Entalpia (kJ/kg)"));
    // Four significant digits: whole numbers at full size, decimals once zoomed in.
    eixoX_->setLabelFormat(QStringLiteral("%.4g"));
    eixoY_->setLabelFormat(QStringLiteral("%.4g"));
    addAxis(eixoX_, Qt::AlignBottom);
    addAxis(eixoY_, Qt::AlignLeft);
    legend()->setAlignment(Qt::AlignBottom);

    // The first piece of each layer stays for the legend; the others come and go with the states.
    caminho_.push_back(NovoPedacoDoCaminho());
    anteriores_[0].push_back(NovaSerieDeEstados(QStringLiteral("Anteriores"), COR_CAMINHO, TAMANHO_ANTERIOR));
    anteriores_[1].push_back(NovaSerieDeEstados(NomeSinalizado(), COR_SINALIZADO, TAMANHO_ANTERIOR));
    atual_ = NovaSerieDeEstados(QStringLiteral("Atual"), COR_CAMINHO, TAMANHO_ATUAL);
    atualSinalizado_ = NovaSerieDeEstados(NomeSinalizado(), COR_SINALIZADO, TAMANHO_ATUAL);
    PrenderEstados();
}

QLineSeries* Diagrama::NovoPedacoDoCaminho()
{
    auto* pedaco = new QLineSeries;
    pedaco->setName(QStringLiteral("Caminho"));
    pedaco->setPen(QPen(COR_CAMINHO, LARGURA_LINHA));
    return pedaco;
}

std::vector<QXYSeries*> Diagrama::SeriesDosEstados() const
{
    std::vector<QXYSeries*> series(caminho_.begin(), caminho_.end());
    for (const auto& pedacos : anteriores_)
        series.insert(series.end(), pedacos.begin(), pedacos.end());
    series.push_back(atual_);
    series.push_back(atualSinalizado_);
    return series;
}

void Diagrama::PrenderEstados()
{
    for (QXYSeries* serie : SeriesDosEstados()) {
        const bool naLegenda =
            serie == anteriores_[0].front() || serie == atual_ || serie == atualSinalizado_;
        Prender(serie, naLegenda);
    }
}

void Diagrama::SoltarEstados()
{
    for (QXYSeries* serie : SeriesDosEstados())
        removeSeries(serie);
}

void Diagrama::AcrescentarAoPedaco(std::vector<QLineSeries*>& pedacos, const QPointF& ponto)
{
    QLineSeries* ultimo = pedacos.back();
    if (ultimo->count() >= PONTOS_POR_PEDACO) {
        QLineSeries* novo;
        if (&pedacos == &caminho_) {
            // The new piece starts where the last one ends, so that the path stays joined.
            novo = NovoPedacoDoCaminho();
            novo->append(ultimo->at(ultimo->count() - 1));
        } else {
            novo = NovaSerieDeEstados(ultimo->name(), ultimo->color(), ultimo->markerSize());
        }
        pedacos.push_back(novo);
        NovoPedacoNoTopo(novo);
    }
    pedacos.back()->append(ponto);
}

// A new piece goes on, and the current state back on top of it.
void Diagrama::NovoPedacoNoTopo(QXYSeries* pedaco)
{
    removeSeries(atual_);
    removeSeries(atualSinalizado_);
    Prender(pedaco, false);
    Prender(atual_, true);
    Prender(atualSinalizado_, true);
}

void Diagrama::Prender(QAbstractSeries* serie, bool naLegenda)
{
    addSeries(serie);
    serie->attachAxis(eixoX_);
    serie->attachAxis(eixoY_);
    if (!naLegenda)
        for (QLegendMarker* marca : legend()->markers(serie))
            marca->setVisible(false);
}

QLineSeries* Diagrama::NovaLinha(const QString& nome, const QColor& cor, qreal largura, Qt::PenStyle estilo,
                                const std::vector<PontoDiagrama>& pontos)
{
    auto* linha = new QLineSeries;
    linha->setName(nome);
    QPen caneta(cor, largura, estilo);
    caneta.setCosmetic(true);
    linha->setPen(caneta);
    QList<QPointF> xy;
    xy.reserve(static_cast<qsizetype>(pontos.size()));
    for (const PontoDiagrama& p : pontos) {
        xy.append(Coordenadas(tipo_, p));
        dominio_.Incluir(xy.back());
    }
    linha->replace(xy);
    Prender(linha, false);
    return linha;
}

QLineSeries* Diagrama::NovaSerieDeEstados(const QString& nome, const QColor& cor, qreal tamanho)
{
    // Markers without a line, each drawn as one picture: a line series draws
    // all its points itself, where a scatter series keeps a graphics item per
    // point, so that a long history stays cheap to add to and to paint.
    auto* pontos = new QLineSeries;
    pontos->setName(nome);
    // No line, but a pen of the marker's colour, which the legend shows.
    pontos->setPen(QPen(QBrush(cor), LARGURA_LINHA, Qt::NoPen));
    pontos->setPointsVisible(true);
    pontos->setMarkerSize(tamanho);
    const int lado = static_cast<int>(std::ceil(tamanho));
    QImage marca(lado, lado, QImage::Format_ARGB32_Premultiplied);
    marca.fill(Qt::transparent);
    QPainter pintor(&marca);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(cor.darker(), 1.0));
    pintor.setBrush(cor);
    pintor.drawEllipse(QRectF(0.5, 0.5, lado - 1.0, lado - 1.0));
    pintor.end();
    pontos->setLightMarker(marca);
    return pontos;
}

QString Diagrama::Numero(double valor) const
{
    QString texto = QString::number(valor, 'g', 6);
    if (separador_ == ',')
        texto.replace(QLatin1Char('.'), QLatin1Char(','));
    return texto;
}

void Diagrama::Rotulo(const QString& texto, const PontoDiagrama& ponto, const QColor& cor)
{
    // A series of one point too small to see, whose point label is the text.
    auto* rotulo = new QScatterSeries;
    rotulo->setName(texto);
    rotulo->setMarkerSize(TAMANHO_DO_ROTULO);
    rotulo->setColor(cor);
    rotulo->setBorderColor(cor);
    rotulo->setPointLabelsFormat(texto);
    rotulo->setPointLabelsColor(cor.darker());
    rotulo->setPointLabelsVisible(true);
    rotulo->setPointLabelsClipping(true);
    rotulo->append(Coordenadas(tipo_, ponto));
    Prender(rotulo, false);
}

void Diagrama::DefinirLinhas(const LinhasDiagrama& linhas)
{
    if (temLinhas_)
        return;
    temLinhas_ = true;
    // Series are drawn in the order they were added: the states go back on top.
    SoltarEstados();

    for (const LinhaDiagrama& titulo : linhas.titulos) {
        NovaLinha(NomeTitulo(titulo.valor), COR_TITULO, LARGURA_LINHA, Qt::DashLine, titulo.pontos);
        const auto ponto = std::find_if(titulo.pontos.begin(), titulo.pontos.end(),
                                        [](const PontoDiagrama& p) { return p.t >= TEMPERATURA_DOS_TITULOS; });
        // Every other quality is labelled: 0.1, 0.3, ... 0.9.
        if (ponto != titulo.pontos.end() && std::lround(titulo.valor / PASSO_DOS_ROTULOS_DE_TITULO) % 2 == 1)
            Rotulo(Numero(titulo.valor), *ponto, COR_TITULO);
    }
    for (const LinhaDiagrama& isobara : linhas.isobaras)
        NovaLinha(NomeIsobara(isobara.valor), COR_ISOBARA, LARGURA_LINHA, Qt::SolidLine, isobara.pontos);
    const std::vector<PontoDiagrama>& isoterma = linhas.isoterma.pontos;
    NovaLinha(NomeIsoterma(), COR_ISOTERMA, LARGURA_SATURACAO, Qt::SolidLine, isoterma);
    NovaLinha(NomeLiquido(), COR_SATURACAO, LARGURA_SATURACAO, Qt::SolidLine, linhas.liquido);
    NovaLinha(NomeVapor(), COR_SATURACAO, LARGURA_SATURACAO, Qt::SolidLine, linhas.vapor);
    for (std::size_t i = 0; i < linhas.isobaras.size(); ++i)
        RotuloDaIsobara(linhas.isobaras[i], i);
    if (!isoterma.empty())
        Rotulo(NomeIsoterma(),
               isoterma[static_cast<std::size_t>(POSICAO_ROTULO_ISOTERMA * static_cast<double>(isoterma.size() - 1))],
               COR_ISOTERMA);

    PrenderEstados();
    AjustarEixos();
}

void Diagrama::RotuloDaIsobara(const LinhaDiagrama& isobara, std::size_t ordem)
{
    const std::vector<PontoDiagrama>& pontos = isobara.pontos;
    // The saturation temperature: where the isobar's temperature stops rising.
    const auto vapor = std::adjacent_find(pontos.begin(), pontos.end(),
                                          [](const PontoDiagrama& a, const PontoDiagrama& b) { return b.t == a.t; });
    if (vapor == pontos.end())
        return;
    const double tSat = vapor->t;
    const double alvo = tSat + (TEMPERATURA_DO_TOPO - tSat) * ALTURA_DO_ROTULO[ordem % ALTURA_DO_ROTULO.size()];
    const auto ponto = std::find_if(vapor, pontos.end(), [alvo](const PontoDiagrama& p) { return p.t >= alvo; });
    if (ponto != pontos.end())
        Rotulo(NomeIsobara(isobara.valor), *ponto, COR_ISOBARA);
}

QString Diagrama::NomeIsobara(double pressaoBar) const
{
    return Numero(pressaoBar) + QStringLiteral(" bar");
}

QString Diagrama::NomeTitulo(double titulo) const
{
    return QStringLiteral("x = ") + Numero(titulo);
}

QString Diagrama::NomeIsoterma() const
{
    return Numero(TEMPERATURA_DO_TOPO) + QStringLiteral(" °C");
}

QLineSeries* Diagrama::Linha(const QString& nome) const
{
    for (QAbstractSeries* serie : series())
        if (serie->name() == nome)
            if (auto* linha = qobject_cast<QLineSeries*>(serie); linha != nullptr && serie->type() == QAbstractSeries::SeriesTypeLine)
                return linha;
    return nullptr;
}

QList<QPointF> Diagrama::Estados(CamadaEstados camada) const
{
    QList<QPointF> pontos;
    switch (camada) {
    case CamadaEstados::CAMINHO:
        for (const QLineSeries* pedaco : caminho_) {
            const QList<QPointF> seus = pedaco->points();
            // Each piece after the first repeats the last point of the one before.
            pontos.append(pontos.isEmpty() ? seus : seus.mid(1));
        }
        return pontos;
    case CamadaEstados::ANTERIORES:
    case CamadaEstados::ANTERIORES_SINALIZADOS:
        for (const QLineSeries* pedaco : anteriores_[camada == CamadaEstados::ANTERIORES_SINALIZADOS])
            pontos.append(pedaco->points());
        return pontos;
    case CamadaEstados::ATUAL: return atual_->points();
    case CamadaEstados::ATUAL_SINALIZADO: break;
    }
    return atualSinalizado_->points();
}

void Diagrama::Faixa::Incluir(const QPointF& p)
{
    if (vazia) {
        xMin = xMax = p.x();
        yMin = yMax = p.y();
        vazia = false;
        return;
    }
    xMin = std::min(xMin, p.x());
    xMax = std::max(xMax, p.x());
    yMin = std::min(yMin, p.y());
    yMax = std::max(yMax, p.y());
}

void Diagrama::AjustarEixos()
{
    Faixa area = dominio_;
    for (const Marca& m : estados_)
        if (m.naEscala)
            area.Incluir(m.ponto);
    if (area.vazia)
        return;
    const double passoY = tipo_ == TipoDiagrama::TS ? PASSO_T : PASSO_H;
    eixoX_->setRange(Abaixo(area.xMin, PASSO_S), Acima(area.xMax + FOLGA_DA_DIREITA * (area.xMax - area.xMin), PASSO_S));
    eixoY_->setRange(Abaixo(area.yMin, passoY), Acima(area.yMax + FOLGA_DO_TOPO * (area.yMax - area.yMin), passoY));
    eixoX_->setTickCount(Marcas(eixoX_->max() - eixoX_->min(), PASSO_S));
    eixoY_->setTickCount(Marcas(eixoY_->max() - eixoY_->min(), passoY));
}

void Diagrama::AcrescentarEstado(const EstadoJanela& estado)
{
    const Marca nova{Coordenadas(tipo_, estado), Sinalizado(estado), !estado.naoConvergiu};
    if (!estados_.empty()) {
        const Marca& anterior = estados_.back();
        AcrescentarAoPedaco(anteriores_[anterior.sinalizado], anterior.ponto);
    }
    atual_->clear();
    atualSinalizado_->clear();
    (nova.sinalizado ? atualSinalizado_ : atual_)->append(nova.ponto);
    AcrescentarAoPedaco(caminho_, nova.ponto);
    estados_.push_back(nova);
    // A state that converged but lies outside the axes widens them.
    if (nova.naEscala && !(nova.ponto.x() >= eixoX_->min() && nova.ponto.x() <= eixoX_->max() &&
                           nova.ponto.y() >= eixoY_->min() && nova.ponto.y() <= eixoY_->max()))
        AjustarEixos();
}

void Diagrama::LimparEstados()
{
    estados_.clear();
    const auto soPrimeiro = [this](auto& pedacos) {
        for (std::size_t i = 1; i < pedacos.size(); ++i) {
            removeSeries(pedacos[i]);
            delete pedacos[i];
        }
        pedacos.resize(1);
        pedacos.front()->clear();
    };
    soPrimeiro(caminho_);
    soPrimeiro(anteriores_[0]);
    soPrimeiro(anteriores_[1]);
    atual_->clear();
    atualSinalizado_->clear();
    AjustarEixos();
}

int Diagrama::EstadoEm(const QPointF& posicao)
{
    const QRectF area = plotArea();
    for (auto i = estados_.size(); i-- > 0;) {
        const bool atual = i + 1 == estados_.size();
        const qreal raio = (atual ? TAMANHO_ATUAL : TAMANHO_ANTERIOR) / 2.0 + FOLGA_DO_APONTAR;
        const QPointF onde = mapToPosition(estados_[i].ponto, atual_);
        if (area.contains(onde) && QLineF(onde, posicao).length() <= raio)
            return static_cast<int>(i);
    }
    return -1;
}
