#include "diagramas/Historico.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>

#include <QBrush>
#include <QColor>

#include "calc/Csv.h"
#include "calc/Unidades.h"

namespace {

constexpr char SEPARADOR_AVISOS[] = "; ";
const QColor COR_SINALIZADA(170, 0, 0);

enum Coluna : int {
    NUMERO,
    OPCAO,
    PRESSAO_DADA,
    VALOR_DADO,
    VOLUME,
    TEMPERATURA,
    PRESSAO,
    ENERGIA,
    ENTALPIA,
    ENTROPIA,
    EXERGIA,
    EXERGIA_FLUXO,
    EXERGIA_SISTEMA,
    METATITULO,
    REGIAO,
    AVISOS,
    COLUNAS,
};

const std::array<const char*, COLUNAS> CABECALHOS = {
    "Nº",
    "Opção",
    "Pressão dada (bar)",
    "Valor dado",
    "Vol. Esp. (m3/kg)",
    "Temperatura (°C)",
    "Pressão (bar)",
    "Energia Int. (kJ/kg)",
    "Entalpia (kJ/kg)",
    "Entropia (kJ/kg°C)",
    "Exergia (kJ/kg)",
    "Exergia Fluxo (kJ/kg)",
    "Exergia Sistema (kJ/kg)",
    "(Meta)Título",
    "Região",
    "Avisos",
};

// The quantity of each column's numbers; the given value's is its option's.
const std::array<Grandeza, COLUNAS> GRANDEZAS = {
    Grandeza::adimensional, Grandeza::adimensional, Grandeza::pressao, Grandeza::adimensional,
    Grandeza::volume,       Grandeza::temperatura,  Grandeza::pressao, Grandeza::energia,
    Grandeza::energia,      Grandeza::entropia,     Grandeza::energia, Grandeza::energia,
    Grandeza::energia,      Grandeza::adimensional, Grandeza::adimensional, Grandeza::adimensional,
};

QString Cabecalho(int coluna, const Unidades& unidades)
{
    const std::size_t i = static_cast<std::size_t>(coluna);
    return QString::fromStdString(RotuloNasUnidades(CABECALHOS[i], GRANDEZAS[i], unidades));
}

constexpr int DIGITOS_DA_TABELA = 10;  // significant digits shown

// One CSV record from `texto` at `pos`: fields unquoted, or in double quotes
// with inner quotes doubled; moves `pos` past the line end. Nothing when the
// text ends or a quote is left open.
std::optional<std::vector<std::string>> LerRegistro(std::string_view texto, std::size_t& pos)
{
    if (pos >= texto.size())
        return std::nullopt;
    std::vector<std::string> campos(1);
    bool aspas = false;
    while (pos < texto.size()) {
        const char c = texto[pos++];
        if (aspas) {
            if (c != '"')
                campos.back() += c;
            else if (pos < texto.size() && texto[pos] == '"')
                campos.back() += texto[pos++];
            else
                aspas = false;
        } else if (c == '"') {
            aspas = true;
        } else if (c == ',') {
            campos.emplace_back();
        } else if (c == '\n') {
            break;
        } else if (c != '\r') {
            campos.back() += c;
        }
    }
    if (aspas)
        return std::nullopt;
    return campos;
}

std::optional<double> Numero(const std::string& campo)
{
    double valor = 0.0;
    const char* fim = campo.data() + campo.size();
    const auto [onde, erro] = std::from_chars(campo.data(), fim, valor);
    if (campo.empty() || erro != std::errc() || onde != fim || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

bool Contem(const std::string& texto, const char* parte)
{
    return texto.find(parte) != std::string::npos;
}

}  // namespace

QString NomeDaRegiao(int32_t regiao)
{
    switch (regiao) {
    case 1: return QStringLiteral("líquido comprimido");
    case 2: return QStringLiteral("mistura saturada");
    case 3: return QStringLiteral("vapor superaquecido");
    case 4: return QStringLiteral("acima de 374,136 °C");
    default: return QString();
    }
}

QString TextoCurto(double valor, char separador)
{
    QString texto = QString::number(valor, 'g', DIGITOS_DA_TABELA);
    if (separador != '.')
        texto.replace(QLatin1Char('.'), QLatin1Char(separador));
    return texto;
}

QString TextoCompleto(double valor, char separador)
{
    std::string texto;
    AcrescentarNumeroCsv(texto, valor);
    if (separador != '.')
        std::replace(texto.begin(), texto.end(), '.', separador);
    return QString::fromStdString(texto);
}

QString ResumoDoEstado(const EntradaHistorico& entrada, int numero, char separador, const Unidades& unidades)
{
    const EstadoJanela& janela = entrada.resposta.estado;
    const EstadoJanela e = EstadoNasUnidades(janela, unidades);
    const auto curto = [separador](long double valor) {
        QString texto = QString::number(static_cast<double>(valor), 'g', 6);
        if (separador != '.')
            texto.replace(QLatin1Char('.'), QLatin1Char(separador));
        return texto;
    };
    const auto unidade = [&unidades](Grandeza grandeza) {
        const std::string_view simbolo = SimboloDaUnidade(grandeza, unidades);
        return QString::fromUtf8(simbolo.data(), static_cast<qsizetype>(simbolo.size()));
    };
    const auto energia = [&](double valor) { return curto(DaJanela(Grandeza::energia, valor, unidades)); };
    const QString uE = unidade(Grandeza::energia), uS = unidade(Grandeza::entropia);
    QString resumo = QStringLiteral("Estado %1 (opção %2)\n").arg(numero).arg(entrada.pedido.opcao);
    resumo += QStringLiteral("p = %1 %2   t = %3 %4\n")
                  .arg(curto(e.pressao), unidade(Grandeza::pressao), curto(e.temperatura), unidade(Grandeza::temperatura));
    resumo += QStringLiteral("h = %1 %2   s = %3 %4\n").arg(curto(e.entalpia), uE, curto(e.entropia), uS);
    resumo += QStringLiteral("v = %1 %2   u = %3 %4\n").arg(curto(e.volume), unidade(Grandeza::volume), curto(e.energia), uE);
    resumo += QStringLiteral("exergia = %1 %2   (meta)título = %3\n").arg(curto(e.exergia), uE, curto(e.metatitulo));
    resumo += QStringLiteral("exergia de fluxo = %1 %2   do sistema = %3 %2\n")
                  .arg(energia(ExergiaDeFluxo(janela)), uE, energia(ExergiaDoSistema(janela)));
    resumo += QStringLiteral("região %1: %2").arg(e.regiao).arg(NomeDaRegiao(e.regiao));
    if (const std::string avisos = TextoDaResposta(entrada.resposta, "\n"); !avisos.empty())
        resumo += QLatin1Char('\n') + QString::fromStdString(MensagemNasUnidades(avisos, unidades));
    return resumo;
}

ModeloHistorico::ModeloHistorico(char separador, QObject* parent) : QAbstractTableModel(parent), separador_(separador)
{
}

void ModeloHistorico::Acrescentar(const Pedido& pedido, const Resposta& resposta)
{
    beginInsertRows(QModelIndex(), 0, 0);
    entradas_.push_back({pedido, resposta});
    endInsertRows();
}

std::vector<EntradaHistorico> ModeloHistorico::Substituir(std::vector<EntradaHistorico> entradas)
{
    beginResetModel();
    std::swap(entradas, entradas_);
    endResetModel();
    return entradas;
}

void ModeloHistorico::DefinirUnidades(const Unidades& unidades)
{
    unidades_ = unidades;
    emit headerDataChanged(Qt::Horizontal, 0, COLUNAS - 1);
    if (!entradas_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, COLUNAS - 1));
}

void ModeloHistorico::DefinirSeparador(char separador)
{
    if (separador == separador_)
        return;
    separador_ = separador;
    if (!entradas_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, COLUNAS - 1));
}

QString ModeloHistorico::Campo(const EntradaHistorico& entrada, int numero, int coluna, bool curto) const
{
    const EstadoJanela& janela = entrada.resposta.estado;
    const EstadoJanela e = EstadoNasUnidades(janela, unidades_);
    // Each number converted in extended precision and rounded once.
    const auto numeroTexto = [&](long double valor) {
        return curto ? TextoCurto(static_cast<double>(valor), separador_)
                     : TextoCompleto(static_cast<double>(valor), separador_);
    };
    const auto energia = [&](double valor) { return numeroTexto(DaJanela(Grandeza::energia, valor, unidades_)); };
    const std::array<double, 2> dados = DadosDoPedido(entrada.pedido);
    switch (coluna) {
    case NUMERO: return QString::number(numero);
    case OPCAO: return QString::number(entrada.pedido.opcao);
    case PRESSAO_DADA: return numeroTexto(DaJanela(Grandeza::pressao, dados[0], unidades_));
    case VALOR_DADO: return numeroTexto(DaJanela(GrandezaDaOpcao(entrada.pedido.opcao), dados[1], unidades_));
    case VOLUME: return numeroTexto(e.volume);
    case TEMPERATURA: return numeroTexto(e.temperatura);
    case PRESSAO: return numeroTexto(e.pressao);
    case ENERGIA: return numeroTexto(e.energia);
    case ENTALPIA: return numeroTexto(e.entalpia);
    case ENTROPIA: return numeroTexto(e.entropia);
    case EXERGIA: return numeroTexto(e.exergia);
    case EXERGIA_FLUXO: return energia(ExergiaDeFluxo(janela));
    case EXERGIA_SISTEMA: return energia(ExergiaDoSistema(janela));
    case METATITULO: return numeroTexto(e.metatitulo);
    case REGIAO: return curto ? NomeDaRegiao(e.regiao) : QString::number(e.regiao);
    case AVISOS:
        return QString::fromStdString(MensagemNasUnidades(TextoDaResposta(entrada.resposta, SEPARADOR_AVISOS), unidades_));
    default: return QString();
    }
}

int ModeloHistorico::rowCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : static_cast<int>(entradas_.size());
}

int ModeloHistorico::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : COLUNAS;
}

QVariant ModeloHistorico::data(const QModelIndex& indice, int papel) const
{
    if (!indice.isValid() || indice.row() >= rowCount())
        return QVariant();
    const int i = IndiceDaLinha(indice.row());
    const EntradaHistorico& entrada = entradas_[static_cast<std::size_t>(i)];
    switch (papel) {
    case Qt::DisplayRole: return Campo(entrada, i + 1, indice.column(), true);
    case Qt::ForegroundRole:
        if (entrada.resposta.estado.naoConvergiu || entrada.resposta.estado.foraDaFaixa)
            return QBrush(COR_SINALIZADA);
        return QVariant();
    case Qt::ToolTipRole: return ResumoDoEstado(entrada, i + 1, separador_, unidades_);
    case Qt::TextAlignmentRole:
        if (indice.column() == AVISOS)
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default: return QVariant();
    }
}

QVariant ModeloHistorico::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (papel != Qt::DisplayRole || orientacao != Qt::Horizontal || secao < 0 || secao >= COLUNAS)
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    return Cabecalho(secao, unidades_);
}

QString ModeloHistorico::TextoTabulado(QList<int> linhas) const
{
    if (linhas.isEmpty())
        for (int linha = 0; linha < rowCount(); ++linha)
            linhas.append(linha);
    std::sort(linhas.begin(), linhas.end());
    QStringList campos;
    for (int coluna = 0; coluna < COLUNAS; ++coluna)
        campos << Cabecalho(coluna, unidades_);
    QString texto = campos.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const int linha : linhas) {
        if (linha < 0 || linha >= rowCount())
            continue;
        const int i = IndiceDaLinha(linha);
        campos.clear();
        for (int coluna = 0; coluna < COLUNAS; ++coluna)
            campos << Campo(entradas_[static_cast<std::size_t>(i)], i + 1, coluna, false);
        texto += campos.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return texto;
}

std::string TextoCsvDoHistorico(const std::vector<EntradaHistorico>& entradas)
{
    std::string texto;
    AcrescentarNomesCsv(texto, COLUNAS_ENTRADA);
    AcrescentarNomesCsv(texto, COLUNAS_ESTADO);
    AcrescentarNomesCsv(texto, COLUNAS_FINAIS);
    texto += '\n';
    for (const EntradaHistorico& entrada : entradas) {
        texto += std::to_string(entrada.pedido.opcao);
        texto += ',';
        const std::array<double, 2> dados = DadosDoPedido(entrada.pedido);
        AcrescentarNumeroCsv(texto, dados[0]);
        texto += ',';
        AcrescentarNumeroCsv(texto, dados[1]);
        AcrescentarEstadoCsv(texto, entrada.resposta.estado);
        texto += ',';
        AcrescentarCampoCsv(texto, TextoDaResposta(entrada.resposta, SEPARADOR_AVISOS));
        texto += ',';  // the error column: every state here was computed
        texto += '\n';
    }
    return texto;
}

LeituraHistorico LerHistoricoCsv(std::string_view texto)
{
    // A byte-order mark, as a spreadsheet may write it, is no part of the header.
    if (texto.starts_with("\xEF\xBB\xBF"))
        texto.remove_prefix(3);
    std::size_t pos = 0;
    const auto cabecalho = LerRegistro(texto, pos);
    if (!cabecalho)
        throw ErroHistorico("o arquivo está vazio");
    std::map<std::string, std::size_t> coluna;
    for (std::size_t i = 0; i < cabecalho->size(); ++i)
        coluna.emplace((*cabecalho)[i], i);
    std::vector<std::string_view> exigidas(COLUNAS_ENTRADA.begin(), COLUNAS_ENTRADA.end());
    exigidas.insert(exigidas.end(), COLUNAS_ESTADO.begin(), COLUNAS_ESTADO.end());
    for (const std::string_view nome : exigidas)
        if (!coluna.contains(std::string(nome)))
            throw ErroHistorico("falta a coluna " + std::string(nome) + " no cabeçalho");
    const auto indice = [&](std::string_view nome) { return coluna.at(std::string(nome)); };
    const auto opcional = [&](std::string_view nome) -> std::optional<std::size_t> {
        const auto achada = coluna.find(std::string(nome));
        return achada == coluna.end() ? std::nullopt : std::optional(achada->second);
    };
    const std::optional<std::size_t> colunaAviso = opcional(COLUNAS_FINAIS[0]);
    const std::optional<std::size_t> colunaErro = opcional(COLUNAS_FINAIS[1]);

    LeituraHistorico leitura;
    while (const auto registro = LerRegistro(texto, pos)) {
        const std::vector<std::string>& campos = *registro;
        if (campos.size() == 1 && campos[0].empty())
            continue;  // a blank line
        const auto campo = [&](std::size_t i) -> const std::string& {
            static const std::string vazio;
            return i < campos.size() ? campos[i] : vazio;
        };
        if (campos.size() != cabecalho->size()) {
            ++leitura.ilegiveis;
            continue;
        }
        if ((colunaErro && !campo(*colunaErro).empty()) || campo(indice(COLUNAS_ESTADO[0])).empty()) {
            ++leitura.falhas;
            continue;
        }
        const auto opcao = Numero(campo(indice(COLUNAS_ENTRADA[0])));
        const auto pressao = Numero(campo(indice(COLUNAS_ENTRADA[1])));
        const auto valor = Numero(campo(indice(COLUNAS_ENTRADA[2])));
        std::array<std::optional<double>, 8> numeros;
        for (std::size_t k = 0; k < numeros.size(); ++k)
            numeros[k] = Numero(campo(indice(COLUNAS_ESTADO[k])));
        const auto regiao = Numero(campo(indice(COLUNAS_ESTADO[8])));
        const bool legivel = opcao && pressao && valor && regiao &&
                             std::all_of(numeros.begin(), numeros.end(), [](const auto& n) { return n.has_value(); });
        if (!legivel || *opcao != std::floor(*opcao) || *opcao < 1 || *opcao > 4) {
            ++leitura.ilegiveis;
            continue;
        }
        EntradaHistorico entrada;
        entrada.pedido = PedidoDeOpcao(static_cast<int32_t>(*opcao), *pressao, *valor);
        const std::string aviso = colunaAviso ? campo(*colunaAviso) : std::string();
        entrada.pedido.pressaoLimitada = Contem(aviso, AVISO_PRESSAO_LIMITADA);
        entrada.pedido.temperaturaLimitada = Contem(aviso, AVISO_TEMPERATURA_LIMITADA);
        EstadoJanela& e = entrada.resposta.estado;
        e = EstadoJanela{};
        // In the order of COLUNAS_ESTADO: v, t, p, u, h, s, exergy, metaquality.
        long double* const destinos[] = {&e.volume,   &e.temperatura, &e.pressao, &e.energia,
                                         &e.entalpia, &e.entropia,    &e.exergia, &e.metatitulo};
        for (std::size_t k = 0; k < numeros.size(); ++k)
            *destinos[k] = *numeros[k];
        e.regiao = static_cast<int32_t>(*regiao);
        e.naoConvergiu = Contem(aviso, AVISO_NAO_CONVERGIU);
        e.foraDaFaixa = Contem(aviso, AVISO_FORA_DA_FAIXA);
        entrada.resposta.pressaoLimitada = entrada.pedido.pressaoLimitada;
        entrada.resposta.temperaturaLimitada = entrada.pedido.temperaturaLimitada;
        leitura.entradas.push_back(std::move(entrada));
    }
    return leitura;
}
