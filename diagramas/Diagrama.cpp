#include "diagramas/Diagrama.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QCategoryAxis>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineF>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include "calc/Calculo.h"

namespace {

const QColor COR_SATURACAO(0, 0, 0);
const QColor COR_ISOBARA(31, 119, 180);
const QColor COR_TITULO(140, 140, 140);
const QColor COR_ISOTERMA(140, 86, 75);
const QColor COR_ANTERIOR(44, 160, 44);
const QColor COR_ATUAL(255, 127, 14);
const QColor COR_SINALIZADO(214, 39, 40);
const QColor COR_CAMINHO(0, 90, 0);
const QColor COR_SELECIONADO(20, 20, 20);
const QColor COR_ISENTROPICO(148, 103, 189);
const QColor COR_SETA(60, 60, 60);

constexpr qreal LARGURA_SATURACAO = 2.0;  // px
constexpr qreal LARGURA_LINHA = 1.0;      // px
constexpr qreal LARGURA_CAMINHO = 2.0;    // px
constexpr qreal TAMANHO_ANTERIOR = 7.0;   // px, marker of an earlier state
constexpr qreal TAMANHO_ATUAL = 13.0;     // px, marker of the current state
constexpr qreal TAMANHO_SELECIONADO = 15.0;  // px, ring around a state picked out
constexpr qreal TAMANHO_ISENTROPICO = 10.0;  // px
constexpr qreal TAMANHO_SETA = 13.0;      // px
constexpr qreal TAMANHO_DO_ROTULO = 1.0;  // px, marker that carries a label
constexpr qreal FOLGA_DO_APONTAR = 2.0;   // px around a marker that still counts as on it
// The states are kept in series of at most this many points: a chart
// recomputes every point of a series it changes, so only the last piece of
// each layer is recomputed when a state is added, whatever the history's
// length. States drawn all at once (a history read back) go in large pieces.
constexpr qsizetype PONTOS_POR_PEDACO = 64;
constexpr qsizetype PONTOS_POR_PEDACO_GRANDE = 4096;

enum Forma : int { CIRCULO, ANEL, LOSANGO, SETA_ESQUERDA, SETA_DIREITA, SETA_ABAIXO, SETA_ACIMA };

// The quality lines are labelled where they reach this temperature, between
// the isobars of 0.1 and 1 bar.
constexpr double TEMPERATURA_DOS_TITULOS = 70.0;  // C
constexpr double PASSO_DOS_ROTULOS_DE_TITULO = 0.1;  // between the qualities of TITULOS
// The isotherm is labelled this far along it, from the lowest pressure.
constexpr double POSICAO_ROTULO_ISOTERMA = 0.15;
// The p-h isotherms are labelled on their vapour branch at these pressures, in turn.
constexpr std::array<double, 4> PRESSOES_DOS_ROTULOS_PH = {0.02, 0.1, 0.5, 2.0};  // bar

// Steps to which the axes' ends are rounded: entropy, temperature, enthalpy.
constexpr double PASSO_S = 1.0;    // kJ/(kg K)
constexpr double PASSO_T = 100.0;  // C
constexpr double PASSO_H = 500.0;  // kJ/kg
constexpr double PASSO_LOG = 1.0;  // decades of pressure
// An end within this fraction of a step from a multiple is taken as the multiple.
constexpr double FOLGA_DO_PASSO = 0.001;
constexpr int MARCAS_DESEJADAS = 7;  // intervals between ticks, about
constexpr int MARCAS_A_MAIS = 2;     // at most this many more
constexpr int MARCAS_MINIMAS = 3;
constexpr double PIXELS_POR_MARCA = 60.0;  // px of plot per tick interval, at least
// Room above the highest line and right of the rightmost, as a fraction of
// the lines' extent, so that the top isotherm does not lie on the frame and
// the labels near the right edge are not cut.
constexpr double FOLGA_DO_TOPO = 0.03;
constexpr double FOLGA_DA_DIREITA = 0.03;
// A state within this many extents of the lines from them widens the axes;
// one farther out is drawn on the edge.
constexpr double ALCANCE = 1.0;
// A state beyond the axes by less than this fraction of their range is not on the edge.
constexpr double FOLGA_DA_BORDA = 0.01;
// A label stays this far inside the visible range, as a fraction of it.
constexpr double MARGEM_DO_ROTULO = 0.02;

// Where each isobar's label sits, from the lowest pressure to the highest: the
// point where the isobar reaches this fraction of the way from its saturation
// temperature up to 1300 C. Staggered, so that the labels of neighbouring
// isobars, close together at high temperature, do not overlap.
constexpr std::array<double, ISOBARAS_BAR.size()> ALTURA_DO_ROTULO = {0.85, 0.75, 0.65, 0.55, 0.45, 0.35, 0.25};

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
    switch (tipo) {
    case TipoDiagrama::TS: return QStringLiteral("Diagrama T-s");
    case TipoDiagrama::HS: return QStringLiteral("Diagrama h-s (Mollier)");
    case TipoDiagrama::PH: break;
    }
    return QStringLiteral("Diagrama log p-h");
}

// A marker picture of the colour and shape.
QImage Marcador(const QColor& cor, qreal tamanho, int forma)
{
    const int lado = static_cast<int>(std::ceil(tamanho));
    QImage marca(lado, lado, QImage::Format_ARGB32_Premultiplied);
    marca.fill(Qt::transparent);
    QPainter pintor(&marca);
    pintor.setRenderHint(QPainter::Antialiasing);
    const QRectF caixa(0.5, 0.5, lado - 1.0, lado - 1.0);
    pintor.setPen(QPen(cor.darker(), 1.0));
    pintor.setBrush(cor);
    const QPointF c = caixa.center();
    const qreal r = caixa.width() / 2.0;
    switch (forma) {
    case ANEL:
        pintor.setPen(QPen(cor, 2.0));
        pintor.setBrush(Qt::NoBrush);
        pintor.drawEllipse(caixa.adjusted(1.0, 1.0, -1.0, -1.0));
        break;
    case LOSANGO:
        pintor.drawPolygon(QPolygonF({{c.x(), c.y() - r}, {c.x() + r, c.y()}, {c.x(), c.y() + r}, {c.x() - r, c.y()}}));
        break;
    case SETA_ESQUERDA:
        pintor.drawPolygon(QPolygonF({{c.x() - r, c.y()}, {c.x() + r, c.y() - r}, {c.x() + r, c.y() + r}}));
        break;
    case SETA_DIREITA:
        pintor.drawPolygon(QPolygonF({{c.x() + r, c.y()}, {c.x() - r, c.y() - r}, {c.x() - r, c.y() + r}}));
        break;
    case SETA_ABAIXO:
        pintor.drawPolygon(QPolygonF({{c.x(), c.y() + r}, {c.x() - r, c.y() - r}, {c.x() + r, c.y() - r}}));
        break;
    case SETA_ACIMA:
        pintor.drawPolygon(QPolygonF({{c.x(), c.y() - r}, {c.x() - r, c.y() + r}, {c.x() + r, c.y() + r}}));
        break;
    default: pintor.drawEllipse(caixa); break;
    }
    pintor.end();
    return marca;
}

bool Finito(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

}  // namespace

QPointF Coordenadas(TipoDiagrama tipo, const PontoDiagrama& ponto)
{
    switch (tipo) {
    case TipoDiagrama::TS: return {ponto.s, ponto.t};
    case TipoDiagrama::HS: return {ponto.s, ponto.h};
    case TipoDiagrama::PH: break;
    }
    return {ponto.h, ponto.p > 0.0 ? std::log10(ponto.p) : std::numeric_limits<double>::quiet_NaN()};
}

QPointF Coordenadas(TipoDiagrama tipo, const EstadoJanela& estado)
{
    return Coordenadas(tipo, PontoDoEstado(estado));
}

bool Sinalizado(const EstadoJanela& estado)
{
    return estado.naoConvergiu || estado.foraDaFaixa;
}

double PassoRedondo(double faixa, int marcas)
{
    if (!(faixa > 0.0) || marcas < 1)
        return 1.0;
    // The finest 1-2-5 step that gives at most a few more intervals than asked.
    const double potencia = std::pow(10.0, std::floor(std::log10(faixa / marcas)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (faixa / (m * potencia) <= marcas + MARCAS_A_MAIS + FOLGA_DO_PASSO)
            return m * potencia;
    return 10.0 * potencia;
}

std::vector<double> PressoesRedondas(double pMin, double pMax)
{
    std::vector<double> pressoes;
    if (!(pMin > 0.0) || !(pMax > pMin))
        return pressoes;
    const double decadas = std::log10(pMax / pMin);
    const auto dentro = [&](double p) { return p >= pMin * (1.0 - 1e-9) && p <= pMax * (1.0 + 1e-9); };
    if (decadas >= 1.0) {
        const int primeira = static_cast<int>(std::floor(std::log10(pMin)));
        const int ultima = static_cast<int>(std::ceil(std::log10(pMax)));
        // Every decade, every second one over a very wide range; 1-2-5 within three.
        const int salto = decadas > 8.0 ? 2 : 1;
        for (int k = primeira; k <= ultima; ++k) {
            const double base = std::pow(10.0, k);
            if (decadas > 3.0) {
                if ((k - primeira) % salto == 0 && dentro(base))
                    pressoes.push_back(base);
                continue;
            }
            for (const double m : {1.0, 2.0, 5.0})
                if (dentro(m * base))
                    pressoes.push_back(m * base);
        }
        return pressoes;
    }
    const double passo = PassoRedondo(pMax - pMin, MARCAS_DESEJADAS - 2);
    for (double p = std::ceil(pMin / passo - FOLGA_DO_PASSO) * passo; p <= pMax * (1.0 + 1e-9); p += passo)
        if (p > 0.0)
            pressoes.push_back(std::round(p / passo) * passo);
    return pressoes;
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

QString Diagrama::NomeAnteriores()
{
    return QStringLiteral("Anteriores");
}

QString Diagrama::NomeAtual()
{
    return QStringLiteral("Atual");
}

Diagrama::Diagrama(TipoDiagrama tipo, char separador, const Unidades& unidades)
    : tipo_(tipo), separador_(separador), unidades_{unidades.sistema}, eixoX_(new QValueAxis), eixoY_(nullptr)
{
    setTitle(Titulo(tipo));
    const auto tituloDoEixo = [this](std::string_view naJanela, Grandeza grandeza) {
        return QString::fromStdString(RotuloNasUnidades(naJanela, grandeza, unidades_));
    };
    setLocalizeNumbers(true);
    setLocale(separador == ',' ? QLocale(QLocale::Portuguese, QLocale::Brazil) : QLocale::c());
    if (tipo == TipoDiagrama::PH) {
        eixoLog_ = new QCategoryAxis;
        eixoLog_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        eixoY_ = eixoLog_;
        eixoX_->setTitleText(tituloDoEixo("Entalpia (kJ/kg)", Grandeza::energia));
        eixoY_->setTitleText(tituloDoEixo("Pressão (bar)", Grandeza::pressao));
    } else {
        eixoY_ = new QValueAxis;
        eixoX_->setTitleText(tituloDoEixo("Entropia (kJ/kg°C)", Grandeza::entropia));
        eixoY_->setTitleText(tipo == TipoDiagrama::TS ? tituloDoEixo("Temperatura (°C)", Grandeza::temperatura)
                                                      : tituloDoEixo("Entalpia (kJ/kg)", Grandeza::energia));
    }
    for (QValueAxis* eixo : {eixoX_, eixoY_}) {
        if (eixo != eixoLog_) {
            // A step for the axes' default range before any is set.
            eixo->setTickInterval(PassoRedondo(eixo->max() - eixo->min(), MARCAS_DESEJADAS));
            eixo->setTickAnchor(0.0);
            eixo->setTickType(QValueAxis::TicksDynamic);
        }
        connect(eixo, &QValueAxis::rangeChanged, this, [this] {
            AtualizarMarcas();
            ReposicionarRotulos();
        });
    }
    addAxis(eixoX_, Qt::AlignBottom);
    addAxis(eixoY_, Qt::AlignLeft);
    connect(this, &QChart::plotAreaChanged, this, [this] { AtualizarMarcas(); });
    legend()->setAlignment(Qt::AlignBottom);

    caminho_ = new QLineSeries;
    caminho_->setName(QStringLiteral("Processo"));
    QPen caneta(COR_CAMINHO, LARGURA_CAMINHO);
    caneta.setCosmetic(true);
    caminho_->setPen(caneta);
    // The first piece of each layer stays for the legend; the others come and go with the states.
    anteriores_[0].push_back(NovaSerieDeEstados(NomeAnteriores(), COR_ANTERIOR, TAMANHO_ANTERIOR));
    anteriores_[1].push_back(NovaSerieDeEstados(NomeSinalizado(), COR_SINALIZADO, TAMANHO_ANTERIOR));
    selecionados_ = NovaSerieDeEstados(QStringLiteral("Selecionados"), COR_SELECIONADO, TAMANHO_SELECIONADO, ANEL);
    isentropicos_ = NovaSerieDeEstados(QStringLiteral("Fim isentrópico"), COR_ISENTROPICO, TAMANHO_ISENTROPICO, LOSANGO);
    for (int i = 0; i < 4; ++i)
        setas_[static_cast<std::size_t>(i)] =
            NovaSerieDeEstados(QStringLiteral("Fora do desenho"), COR_SETA, TAMANHO_SETA, SETA_ESQUERDA + i);
    atual_ = NovaSerieDeEstados(NomeAtual(), COR_ATUAL, TAMANHO_ATUAL);
    atualSinalizado_ = NovaSerieDeEstados(NomeSinalizado(), COR_SINALIZADO, TAMANHO_ATUAL);
    Prender(anteriores_[0].front(), true);
    Prender(anteriores_[1].front(), false);
    PrenderSobreposicoes();
}

std::vector<QXYSeries*> Diagrama::Sobreposicoes() const
{
    std::vector<QXYSeries*> series{caminho_};
    series.insert(series.end(), linhasIsentropicas_.begin(), linhasIsentropicas_.end());
    series.push_back(isentropicos_);
    series.push_back(selecionados_);
    series.insert(series.end(), setas_.begin(), setas_.end());
    series.push_back(atual_);
    series.push_back(atualSinalizado_);
    return series;
}

void Diagrama::SoltarSobreposicoes()
{
    for (QXYSeries* serie : Sobreposicoes())
        if (serie->chart() == this)
            removeSeries(serie);
}

// Series are drawn in the order they were added: what lies over the states goes on last.
void Diagrama::PrenderSobreposicoes()
{
    for (QXYSeries* serie : Sobreposicoes())
        Prender(serie, false);
    AtualizarLegenda();
}

void Diagrama::AtualizarLegenda()
{
    const auto mostrar = [this](QAbstractSeries* serie, bool visivel) {
        for (QLegendMarker* marca : legend()->markers(serie))
            marca->setVisible(visivel);
    };
    mostrar(atual_, true);
    mostrar(atualSinalizado_, true);
    mostrar(caminho_, caminho_->count() > 0);
    mostrar(selecionados_, selecionados_->count() > 0);
    mostrar(isentropicos_, isentropicos_->count() > 0);
    bool algumaSeta = false;
    for (QLineSeries* seta : setas_) {
        mostrar(seta, seta->count() > 0 && !algumaSeta);
        algumaSeta = algumaSeta || seta->count() > 0;
    }
    for (QLineSeries* linha : linhasIsentropicas_)
        mostrar(linha, false);
}

void Diagrama::AcrescentarAoPedaco(std::vector<QLineSeries*>& pedacos, const QPointF& ponto)
{
    QLineSeries* ultimo = pedacos.back();
    if (ultimo->count() >= PONTOS_POR_PEDACO) {
        QLineSeries* novo = NovaSerieDeEstados(ultimo->name(), ultimo->color(), ultimo->markerSize());
        novo->setLightMarker(ultimo->lightMarker());
        pedacos.push_back(novo);
        // A new piece goes on, and what lies over the states back on top of it.
        SoltarSobreposicoes();
        Prender(novo, false);
        PrenderSobreposicoes();
    }
    pedacos.back()->append(ponto);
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
        const QPointF ponto = NoGrafico(p);
        if (!Finito(ponto))
            continue;
        xy.append(ponto);
        dominio_.Incluir(ponto);
    }
    linha->replace(xy);
    Prender(linha, false);
    return linha;
}

QLineSeries* Diagrama::NovaSerieDeEstados(const QString& nome, const QColor& cor, qreal tamanho, int forma)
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
    pontos->setLightMarker(Marcador(cor, tamanho, forma));
    return pontos;
}

QPointF Diagrama::NoGrafico(const PontoDiagrama& p) const
{
    if (SaoAsDaJanela(unidades_))
        return Coordenadas(tipo_, p);
    const auto em = [this](Grandeza g, double valor) { return static_cast<double>(DaJanela(g, valor, unidades_)); };
    return Coordenadas(tipo_, PontoDiagrama{em(Grandeza::entropia, p.s), em(Grandeza::temperatura, p.t),
                                            em(Grandeza::energia, p.h), em(Grandeza::pressao, p.p)});
}

QPointF Diagrama::NoGrafico(const EstadoJanela& estado) const
{
    return NoGrafico(PontoDoEstado(estado));
}

QString Diagrama::Numero(double valor) const
{
    QString texto = QString::number(valor, 'g', 6);
    if (separador_ == ',')
        texto.replace(QLatin1Char('.'), QLatin1Char(','));
    return texto;
}

void Diagrama::Rotulo(const QString& texto, const std::vector<PontoDiagrama>& linha, std::size_t onde,
                      const QColor& cor)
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
    RotuloDeLinha r{rotulo, {}, 0, texto};
    for (std::size_t i = 0; i < linha.size(); ++i) {
        const QPointF p = NoGrafico(linha[i]);
        if (!Finito(p))
            continue;
        if (i <= onde)
            r.preferido = r.linha.size();
        r.linha.append(p);
    }
    if (r.linha.isEmpty()) {
        delete rotulo;
        return;
    }
    rotulo->append(r.linha[r.preferido]);
    Prender(rotulo, false);
    rotulos_.push_back(std::move(r));
}

void Diagrama::DefinirLinhas(const LinhasDiagrama& linhas)
{
    if (temLinhas_)
        return;
    temLinhas_ = true;
    // Series are drawn in the order they were added: the states go back on top.
    SoltarSobreposicoes();
    for (const auto& pedacos : anteriores_)
        for (QLineSeries* pedaco : pedacos)
            removeSeries(pedaco);

    if (tipo_ == TipoDiagrama::PH)
        LinhasPh(linhas);
    else
        LinhasTs(linhas);

    Prender(anteriores_[0].front(), true);
    for (std::size_t i = 1; i < anteriores_[0].size(); ++i)
        Prender(anteriores_[0][i], false);
    for (QLineSeries* pedaco : anteriores_[1])
        Prender(pedaco, false);
    PrenderSobreposicoes();
    if (AjustarEixos())
        Redesenhar();
}

void Diagrama::LinhasDeTitulo(const LinhasDiagrama& linhas)
{
    for (const LinhaDiagrama& titulo : linhas.titulos) {
        NovaLinha(NomeTitulo(titulo.valor), COR_TITULO, LARGURA_LINHA, Qt::DashLine, titulo.pontos);
        const auto ponto = std::find_if(titulo.pontos.begin(), titulo.pontos.end(),
                                        [](const PontoDiagrama& p) { return p.t >= TEMPERATURA_DOS_TITULOS; });
        // Every other quality is labelled: 0.1, 0.3, ... 0.9.
        if (ponto != titulo.pontos.end() && std::lround(titulo.valor / PASSO_DOS_ROTULOS_DE_TITULO) % 2 == 1)
            Rotulo(Numero(titulo.valor), titulo.pontos, static_cast<std::size_t>(ponto - titulo.pontos.begin()),
                   COR_TITULO);
    }
}

void Diagrama::LinhasTs(const LinhasDiagrama& linhas)
{
    LinhasDeTitulo(linhas);
    for (const LinhaDiagrama& isobara : linhas.isobaras)
        NovaLinha(NomeIsobara(isobara.valor), COR_ISOBARA, LARGURA_LINHA, Qt::SolidLine, isobara.pontos);
    const std::vector<PontoDiagrama>& isoterma = linhas.isoterma.pontos;
    NovaLinha(NomeIsoterma(), COR_ISOTERMA, LARGURA_SATURACAO, Qt::SolidLine, isoterma);
    NovaLinha(NomeLiquido(), COR_SATURACAO, LARGURA_SATURACAO, Qt::SolidLine, linhas.liquido);
    NovaLinha(NomeVapor(), COR_SATURACAO, LARGURA_SATURACAO, Qt::SolidLine, linhas.vapor);
    for (std::size_t i = 0; i < linhas.isobaras.size(); ++i)
        RotuloDaIsobara(linhas.isobaras[i], i);
    if (!isoterma.empty())
        Rotulo(NomeIsoterma(), isoterma,
               static_cast<std::size_t>(POSICAO_ROTULO_ISOTERMA * static_cast<double>(isoterma.size() - 1)),
               COR_ISOTERMA);
}

void Diagrama::LinhasPh(const LinhasDiagrama& linhas)
{
    LinhasDeTitulo(linhas);
    for (std::size_t i = 0; i < linhas.isotermasPh.size(); ++i) {
        const LinhaDiagrama& isoterma = linhas.isotermasPh[i];
        NovaLinha(NomeIsotermaPh(isoterma.valor), COR_ISOTERMA, LARGURA_LINHA, Qt::SolidLine, isoterma.pontos);
        const double alvo = PRESSOES_DOS_ROTULOS_PH[i % PRESSOES_DOS_ROTULOS_PH.size()];
        const auto ponto = std::find_if(isoterma.pontos.begin(), isoterma.pontos.end(),
                                        [alvo](const PontoDiagrama& p) { return p.p >= alvo; });
        if (ponto != isoterma.pontos.end())
            Rotulo(NomeIsotermaPh(isoterma.valor), isoterma.pontos,
                   static_cast<std::size_t>(ponto - isoterma.pontos.begin()), COR_ISOTERMA);
    }
    NovaLinha(NomeLiquido(), COR_SATURACAO, LARGURA_SATURACAO, Qt::SolidLine, linhas.liquido);
    NovaLinha(NomeVapor(), COR_SATURACAO, LARGURA_SATURACAO, Qt::SolidLine, linhas.vapor);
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
        Rotulo(NomeIsobara(isobara.valor), pontos, static_cast<std::size_t>(ponto - pontos.begin()), COR_ISOBARA);
}

QString Diagrama::NomeIsobara(double pressaoBar) const
{
    return Numero(static_cast<double>(DaJanela(Grandeza::pressao, pressaoBar, unidades_))) + QLatin1Char(' ') +
           QString::fromUtf8(SimboloDaUnidade(Grandeza::pressao, unidades_));
}

QString Diagrama::NomeTitulo(double titulo) const
{
    return QStringLiteral("x = ") + Numero(titulo);
}

QString Diagrama::NomeIsoterma() const
{
    return NomeIsotermaPh(TEMPERATURA_DO_TOPO);
}

QString Diagrama::NomeIsotermaPh(double temperatura) const
{
    return Numero(static_cast<double>(DaJanela(Grandeza::temperatura, temperatura, unidades_))) + QLatin1Char(' ') +
           QString::fromUtf8(SimboloDaUnidade(Grandeza::temperatura, unidades_));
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
    case CamadaEstados::CAMINHO: return caminho_->points();
    case CamadaEstados::ANTERIORES:
    case CamadaEstados::ANTERIORES_SINALIZADOS:
        for (const QLineSeries* pedaco : anteriores_[camada == CamadaEstados::ANTERIORES_SINALIZADOS])
            pontos.append(pedaco->points());
        return pontos;
    case CamadaEstados::ATUAL: return atual_->points();
    case CamadaEstados::ATUAL_SINALIZADO: return atualSinalizado_->points();
    case CamadaEstados::SELECIONADOS: return selecionados_->points();
    case CamadaEstados::ISENTROPICOS: break;
    }
    return isentropicos_->points();
}

QPointF Diagrama::PontoDesenhado(int indice) const
{
    return estados_.at(static_cast<std::size_t>(indice)).desenhado;
}

bool Diagrama::NaBorda(int indice) const
{
    return estados_.at(static_cast<std::size_t>(indice)).naBorda;
}

QPointF Diagrama::PosicaoDoRotulo(const QString& texto) const
{
    for (const RotuloDeLinha& r : rotulos_)
        if (r.texto == texto)
            return r.serie->count() > 0 ? r.serie->at(0) : QPointF();
    return QPointF();
}

QStringList Diagrama::Marcas(Qt::Orientation orientacao) const
{
    QValueAxis* eixo = orientacao == Qt::Horizontal ? eixoX_ : eixoY_;
    QStringList textos;
    if (eixo == eixoLog_)
        return eixoLog_->categoriesLabels();
    const double passo = eixo->tickInterval();
    const QLocale local = locale();
    for (double v = std::ceil(eixo->min() / passo - FOLGA_DO_PASSO) * passo; v <= eixo->max() + FOLGA_DO_PASSO * passo;
         v += passo)
        textos << local.toString(std::fabs(v) < 1e-9 * passo ? 0.0 : v, 'f', std::max(0, -static_cast<int>(std::floor(std::log10(passo) + FOLGA_DO_PASSO))));
    return textos;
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

// The axes' whole range: the lines and every state within reach of them,
// rounded to whole steps. True when it changed.
bool Diagrama::AjustarEixos()
{
    Faixa area = dominio_;
    const double largura = dominio_.xMax - dominio_.xMin;
    const double altura = dominio_.yMax - dominio_.yMin;
    for (const Marca& m : estados_) {
        if (!Finito(m.ponto))
            continue;
        const bool perto = dominio_.vazia || (m.ponto.x() >= dominio_.xMin - ALCANCE * largura &&
                                              m.ponto.x() <= dominio_.xMax + ALCANCE * largura &&
                                              m.ponto.y() >= dominio_.yMin - ALCANCE * altura &&
                                              m.ponto.y() <= dominio_.yMax + ALCANCE * altura);
        if (perto)
            area.Incluir(m.ponto);
    }
    if (area.vazia)
        return false;
    double passoX = PASSO_S, passoY = tipo_ == TipoDiagrama::TS ? PASSO_T : PASSO_H;
    if (tipo_ == TipoDiagrama::PH) {
        passoX = PASSO_H;
        passoY = PASSO_LOG;
    }
    const double folgaX = FOLGA_DA_DIREITA * (area.xMax - area.xMin);
    const double folgaY = tipo_ == TipoDiagrama::PH ? 0.0 : FOLGA_DO_TOPO * (area.yMax - area.yMin);
    QRectF nova(QPointF(Abaixo(area.xMin, passoX), Abaixo(area.yMin, passoY)),
                QPointF(Acima(area.xMax + folgaX, passoX), Acima(area.yMax + folgaY, passoY)));
    if (tipo_ == TipoDiagrama::PH) {
        // The pressure axis ends at round pressures of 1, 2 or 5 times a power of ten.
        const auto redonda = [](double logP, bool acima) {
            const double decada = std::floor(logP + (acima ? -FOLGA_DO_PASSO : FOLGA_DO_PASSO));
            for (const double m : acima ? std::array<double, 4>{1.0, 2.0, 5.0, 10.0}
                                         : std::array<double, 4>{10.0, 5.0, 2.0, 1.0}) {
                const double l = decada + std::log10(m);
                if (acima ? l >= logP - FOLGA_DO_PASSO : l <= logP + FOLGA_DO_PASSO)
                    return l;
            }
            return acima ? decada + 1.0 : decada;
        };
        nova.setTop(redonda(area.yMin, false));
        nova.setBottom(redonda(area.yMax, true));
    }
    if (nova == areaCompleta_)
        return false;
    areaCompleta_ = nova;
    RestaurarZoom();
    return true;
}

void Diagrama::RestaurarZoom()
{
    if (areaCompleta_.isNull())
        return;
    // The ticks for the whole range first: a fine step over it would make thousands.
    MarcasPara(areaCompleta_);
    if (isZoomed())
        zoomReset();
    DefinirAreaVisivel(areaCompleta_);
}

QRectF Diagrama::AreaVisivel() const
{
    return QRectF(QPointF(eixoX_->min(), eixoY_->min()), QPointF(eixoX_->max(), eixoY_->max()));
}

void Diagrama::DefinirAreaVisivel(const QRectF& area)
{
    MarcasPara(area);
    atualizando_ = true;
    eixoX_->setRange(area.left(), area.right());
    eixoY_->setRange(area.top(), area.bottom());
    atualizando_ = false;
    ReposicionarRotulos();
}

void Diagrama::AtualizarMarcas()
{
    if (!atualizando_)
        MarcasPara(AreaVisivel());
}

void Diagrama::MarcasPara(const QRectF& area)
{
    const bool antes = atualizando_;
    atualizando_ = true;
    for (QValueAxis* eixo : {eixoX_, eixoY_}) {
        const bool horizontal = eixo == eixoX_;
        const double minimo = horizontal ? area.left() : area.top();
        const double maximo = horizontal ? area.right() : area.bottom();
        const double faixa = maximo - minimo;
        if (!(faixa > 0.0))
            continue;
        if (eixo == eixoLog_) {
            for (const QString& rotulo : eixoLog_->categoriesLabels())
                eixoLog_->remove(rotulo);
            eixoLog_->setStartValue(minimo);
            for (const double p : PressoesRedondas(std::pow(10.0, minimo), std::pow(10.0, maximo))) {
                const QString texto = Numero(p);
                if (!eixoLog_->categoriesLabels().contains(texto))
                    eixoLog_->append(texto, std::log10(p));
            }
            continue;
        }
        // About one tick per so many pixels of the plot, a few at least, so
        // that the labels of a narrow chart are not cut.
        const double lado = horizontal ? plotArea().width() : plotArea().height();
        const int marcas = lado > 0.0 ? std::clamp(static_cast<int>(lado / PIXELS_POR_MARCA), MARCAS_MINIMAS, MARCAS_DESEJADAS)
                                      : MARCAS_DESEJADAS;
        const double passo = PassoRedondo(faixa, marcas);
        const int casas = std::max(0, -static_cast<int>(std::floor(std::log10(passo) + FOLGA_DO_PASSO)));
        eixo->setTickInterval(passo);
        eixo->setLabelFormat(QStringLiteral("%.%1f").arg(casas));
    }
    atualizando_ = antes;
}

void Diagrama::ReposicionarRotulos()
{
    if (atualizando_)
        return;
    const QRectF area = AreaVisivel();
    const QRectF dentro = area.adjusted(MARGEM_DO_ROTULO * area.width(), MARGEM_DO_ROTULO * area.height(),
                                        -MARGEM_DO_ROTULO * area.width(), -MARGEM_DO_ROTULO * area.height());
    for (RotuloDeLinha& r : rotulos_) {
        // The point nearest the preferred one, along the line, that lies in view.
        qsizetype melhor = -1;
        for (qsizetype d = 0; d < r.linha.size() && melhor < 0; ++d)
            for (const qsizetype i : {r.preferido - d, r.preferido + d})
                if (i >= 0 && i < r.linha.size() && dentro.contains(r.linha[i])) {
                    melhor = i;
                    break;
                }
        if (melhor < 0) {
            r.serie->clear();
            continue;
        }
        if (r.serie->count() == 1 && r.serie->at(0) == r.linha[melhor])
            continue;
        r.serie->clear();
        r.serie->append(r.linha[melhor]);
    }
}

// Where a state is drawn: itself, or on the nearest edge of the axes with an
// arrow that points outward when it lies beyond the reach of the lines.
void Diagrama::Posicionar(Marca& m) const
{
    m.desenhado = m.ponto;
    m.naBorda = false;
    if (!Finito(m.ponto) || areaCompleta_.isNull())
        return;
    // A state the rounding of the axes' ends left a hair outside is drawn where it is.
    const QRectF& a = areaCompleta_;
    if (a.adjusted(-FOLGA_DA_BORDA * a.width(), -FOLGA_DA_BORDA * a.height(), FOLGA_DA_BORDA * a.width(),
                   FOLGA_DA_BORDA * a.height())
            .contains(m.ponto))
        return;
    m.desenhado = QPointF(std::clamp(m.ponto.x(), a.left(), a.right()), std::clamp(m.ponto.y(), a.top(), a.bottom()));
    m.naBorda = true;
    const double dx = (m.ponto.x() - m.desenhado.x()) / a.width();
    const double dy = (m.ponto.y() - m.desenhado.y()) / a.height();
    if (std::fabs(dx) >= std::fabs(dy))
        m.direcao = dx < 0.0 ? 0 : 1;
    else
        m.direcao = dy < 0.0 ? 2 : 3;
}

Diagrama::Marca Diagrama::NovaMarca(const EstadoJanela& estado) const
{
    Marca m{NoGrafico(estado), {}, Sinalizado(estado), false, 0};
    Posicionar(m);
    return m;
}

// Every state drawn again: after the axes' range changed or the states were replaced.
void Diagrama::Redesenhar()
{
    for (Marca& m : estados_)
        Posicionar(m);
    for (auto& pedacos : anteriores_) {
        for (std::size_t i = 1; i < pedacos.size(); ++i) {
            removeSeries(pedacos[i]);
            delete pedacos[i];
        }
        pedacos.resize(1);
    }
    std::array<QList<QPointF>, 2> pontos;
    for (std::size_t i = 0; i + 1 < estados_.size(); ++i)
        if (Finito(estados_[i].desenhado))
            pontos[estados_[i].sinalizado].append(estados_[i].desenhado);
    SoltarSobreposicoes();
    for (std::size_t camada = 0; camada < 2; ++camada) {
        auto& pedacos = anteriores_[camada];
        const QList<QPointF>& todos = pontos[camada];
        // Large pieces, the last one holding the rest: a state added later
        // starts a small piece of its own once the last holds more than a small one.
        pedacos.front()->clear();
        qsizetype inicio = 0;
        while (inicio < todos.size()) {
            const qsizetype tamanho = std::min(PONTOS_POR_PEDACO_GRANDE, todos.size() - inicio);
            QLineSeries* pedaco = pedacos.back();
            if (inicio > 0) {
                pedaco = NovaSerieDeEstados(pedacos.back()->name(), pedacos.back()->color(),
                                            pedacos.back()->markerSize());
                pedaco->setLightMarker(pedacos.back()->lightMarker());
                pedacos.push_back(pedaco);
                Prender(pedaco, false);
            }
            pedaco->replace(todos.mid(inicio, tamanho));
            inicio += tamanho;
        }
    }
    for (QLineSeries* seta : setas_)
        seta->clear();
    std::array<QList<QPointF>, 4> naBorda;
    for (const Marca& m : estados_)
        if (m.naBorda)
            naBorda[static_cast<std::size_t>(m.direcao)].append(m.desenhado);
    for (std::size_t i = 0; i < setas_.size(); ++i)
        setas_[i]->replace(naBorda[i]);
    atual_->clear();
    atualSinalizado_->clear();
    if (!estados_.empty() && Finito(estados_.back().desenhado))
        (estados_.back().sinalizado ? atualSinalizado_ : atual_)->append(estados_.back().desenhado);
    DefinirSelecionados(indicesSelecionados_);
    PrenderSobreposicoes();
}

void Diagrama::AcrescentarEstado(const EstadoJanela& estado)
{
    if (!estados_.empty()) {
        const Marca& anterior = estados_.back();
        if (Finito(anterior.desenhado))
            AcrescentarAoPedaco(anteriores_[anterior.sinalizado], anterior.desenhado);
    }
    estados_.push_back(NovaMarca(estado));
    // A state that lies beyond the axes, but within reach of the lines, widens them.
    if (AjustarEixos()) {
        Redesenhar();
        return;
    }
    const Marca& nova = estados_.back();
    atual_->clear();
    atualSinalizado_->clear();
    if (Finito(nova.desenhado))
        (nova.sinalizado ? atualSinalizado_ : atual_)->append(nova.desenhado);
    if (nova.naBorda) {
        setas_[static_cast<std::size_t>(nova.direcao)]->append(nova.desenhado);
        AtualizarLegenda();
    }
}

void Diagrama::DefinirEstados(const std::vector<EstadoJanela>& estados)
{
    estados_.clear();
    estados_.reserve(estados.size());
    for (const EstadoJanela& e : estados)
        estados_.push_back({NoGrafico(e), {}, Sinalizado(e), false, 0});
    indicesSelecionados_.clear();
    AjustarEixos();
    Redesenhar();
}

void Diagrama::LimparEstados()
{
    estados_.clear();
    indicesSelecionados_.clear();
    caminho_->clear();
    isentropicos_->clear();
    DefinirIsentropicos({});
    AjustarEixos();
    Redesenhar();
}

void Diagrama::DefinirCaminho(const std::vector<PontoDiagrama>& caminho)
{
    QList<QPointF> pontos;
    for (const PontoDiagrama& p : caminho) {
        Marca m{NoGrafico(p), {}, false, false, 0};
        Posicionar(m);
        if (Finito(m.desenhado))
            pontos.append(m.desenhado);
    }
    if (caminho_->points() != pontos) {
        caminho_->replace(pontos);
        AtualizarLegenda();
    }
}

void Diagrama::DefinirSelecionados(const std::vector<int>& indices)
{
    indicesSelecionados_ = indices;
    QList<QPointF> pontos;
    for (const int i : indices)
        if (i >= 0 && i < NumeroDeEstados() && Finito(estados_[static_cast<std::size_t>(i)].desenhado))
            pontos.append(estados_[static_cast<std::size_t>(i)].desenhado);
    if (selecionados_->points() != pontos) {
        selecionados_->replace(pontos);
        AtualizarLegenda();
    }
}

void Diagrama::DefinirIsentropicos(const std::vector<std::pair<PontoDiagrama, PontoDiagrama>>& inicioEFim)
{
    std::vector<std::pair<QPointF, QPointF>> segmentos;
    for (const auto& [inicio, fim] : inicioEFim) {
        Marca a{NoGrafico(inicio), {}, false, false, 0};
        Marca b{NoGrafico(fim), {}, false, false, 0};
        Posicionar(a);
        Posicionar(b);
        if (Finito(a.desenhado) && Finito(b.desenhado))
            segmentos.emplace_back(a.desenhado, b.desenhado);
    }
    // The dashed lines are kept in a pool that only grows: a series added or
    // removed lays the whole chart out again.
    if (segmentos.size() > linhasIsentropicas_.size()) {
        SoltarSobreposicoes();
        while (linhasIsentropicas_.size() < segmentos.size()) {
            auto* linha = new QLineSeries;
            linha->setName(QStringLiteral("Processo isentrópico"));
            QPen caneta(COR_ISENTROPICO, LARGURA_LINHA, Qt::DashLine);
            caneta.setCosmetic(true);
            linha->setPen(caneta);
            linhasIsentropicas_.push_back(linha);
        }
        PrenderSobreposicoes();
    }
    QList<QPointF> fins;
    for (std::size_t i = 0; i < linhasIsentropicas_.size(); ++i) {
        QLineSeries* linha = linhasIsentropicas_[i];
        if (i < segmentos.size()) {
            const QList<QPointF> pontos{segmentos[i].first, segmentos[i].second};
            if (linha->points() != pontos)
                linha->replace(pontos);
            fins.append(segmentos[i].second);
        } else if (linha->count() > 0) {
            linha->clear();
        }
    }
    if (isentropicos_->points() != fins)
        isentropicos_->replace(fins);
    AtualizarLegenda();
}

int Diagrama::EstadoEm(const QPointF& posicao)
{
    const QRectF area = plotArea();
    for (auto i = estados_.size(); i-- > 0;) {
        if (!Finito(estados_[i].desenhado))
            continue;
        const bool atual = i + 1 == estados_.size();
        const qreal raio = (atual || estados_[i].naBorda ? TAMANHO_ATUAL : TAMANHO_ANTERIOR) / 2.0 + FOLGA_DO_APONTAR;
        const QPointF onde = mapToPosition(estados_[i].desenhado, atual_);
        if (area.adjusted(-raio, -raio, raio, raio).contains(onde) && QLineF(onde, posicao).length() <= raio)
            return static_cast<int>(i);
    }
    return -1;
}
