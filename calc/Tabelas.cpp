#include "calc/Tabelas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <utility>

#include "calc/Csv.h"
#include "calc/Propriedades.h"
#include "core/Pares.h"
#include "core/Th2o_1r.h"
#include "platform/Conversoes.h"
#include "platform/Diagnostico.h"

namespace {

constexpr long double FRACAO_DO_PASSO = 1e-9L;     // FIM is reached when the steps come this close
constexpr std::size_t LIMITE_SAIDA = 64 * 1024;    // bytes held before a piece is written
constexpr char SEPARADOR_AVISOS[] = "; ";
constexpr int ALGARISMOS = 6;                      // significant digits of a text table
constexpr int EXPOENTE_MINIMO_FIXO = -4;           // fixed-point from 1e-4 ...
constexpr int EXPOENTE_MAXIMO_FIXO = 5;            // ... below 1e6
constexpr std::size_t LARGURA = 12;                // characters of a text column
constexpr char ESPACO_AVISO[] = "  ";              // before the warnings of a text row

// ============================================================================
// Lists
// ============================================================================

[[noreturn]] void RecusarLista(std::string_view lista, std::string_view motivo)
{
    throw ErroUso("Lista de valores inválida '" + std::string(lista) + "': " + std::string(motivo) +
                  " (use V1,V2,... ou INICIO:FIM:PASSO)");
}

double LerValor(std::string_view lista, std::string_view texto)
{
    if (texto.find_first_not_of(" \t") == std::string_view::npos)
        RecusarLista(lista, "valor vazio");
    try {
        return ArmazenarDouble(TextoParaReal(texto, '.'));
    } catch (const Erro&) {
        RecusarLista(lista, "'" + std::string(texto) + "' não é um número");
    }
}

[[noreturn]] void RecusarTamanho(std::string_view lista, std::string_view quantos)
{
    RecusarLista(lista, std::string(quantos) + " valores, o máximo é " + std::to_string(LINHAS_MAXIMAS));
}

// A plain decimal ("-12.50") as an integer and its number of decimals; none
// for any other form (an exponent) or more digits than a double holds.
struct Decimal {
    int64_t inteiro;
    int casas;
};

constexpr int ALGARISMOS_EXATOS = 15;               // decimal digits that a double holds exactly
constexpr int64_t INTEIRO_EXATO = int64_t{1} << 53;  // integers below are exact doubles

std::optional<Decimal> LerDecimal(std::string_view texto)
{
    const std::size_t inicio = texto.find_first_not_of(" \t");
    const std::size_t fim = texto.find_last_not_of(" \t");
    texto = texto.substr(inicio, fim - inicio + 1);
    bool negativo = false;
    if (!texto.empty() && (texto[0] == '-' || texto[0] == '+')) {
        negativo = texto[0] == '-';
        texto.remove_prefix(1);
    }
    Decimal d{0, 0};
    int algarismos = 0;
    bool ponto = false;
    for (const char c : texto) {
        if (c == '.' && !ponto) {
            ponto = true;
            continue;
        }
        if (c < '0' || c > '9' || ++algarismos > ALGARISMOS_EXATOS)
            return std::nullopt;
        d.inteiro = 10 * d.inteiro + (c - '0');
        d.casas += ponto ? 1 : 0;
    }
    if (negativo)
        d.inteiro = -d.inteiro;
    return d;
}

// Powers of ten, exact as doubles up to 1e22.
constexpr auto POTENCIAS_DE_10 = [] {
    std::array<double, ALGARISMOS_EXATOS + 1> p{};
    double x = 1.0;
    for (double& q : p) {
        q = x;
        x *= 10.0;
    }
    return p;
}();

// The values of a range typed as plain decimals, each the double nearest its
// decimal (0:1:0.1 gives 0.3, not 0.30000000000000004): the integers
// INICIO + k PASSO in units of the finest decimal, divided once by a power of
// ten (both exact, so the quotient is rounded once). False when they do not
// fit.
bool ValoresDecimais(std::string_view primeiro, std::string_view passo, std::vector<double>& valores)
{
    std::optional<Decimal> a = LerDecimal(primeiro), b = LerDecimal(passo);
    if (!a || !b)
        return false;
    const int casas = std::max(a->casas, b->casas);
    for (Decimal* d : {&*a, &*b})
        for (; d->casas < casas; ++d->casas) {
            if (std::abs(d->inteiro) >= INTEIRO_EXATO / 10)
                return false;
            d->inteiro *= 10;
        }
    const long double ultimo = a->inteiro + static_cast<long double>(b->inteiro) * (valores.size() - 1);
    if (std::fabs(ultimo) >= INTEIRO_EXATO || std::abs(a->inteiro) >= INTEIRO_EXATO)
        return false;
    for (std::size_t k = 0; k < valores.size(); ++k)
        valores[k] = static_cast<double>(a->inteiro + b->inteiro * static_cast<int64_t>(k)) / POTENCIAS_DE_10[casas];
    return true;
}

std::vector<double> LerIntervalo(std::string_view lista)
{
    std::array<std::string_view, 3> partes;
    std::size_t inicio = 0;
    for (std::size_t i = 0; i < partes.size(); ++i) {
        const std::size_t fim = i + 1 < partes.size() ? lista.find(':', inicio) : lista.size();
        if (fim == std::string_view::npos)
            RecusarLista(lista, "um intervalo tem três partes");
        partes[i] = lista.substr(inicio, fim - inicio);
        inicio = fim + 1;
    }
    if (partes[2].find(':') != std::string_view::npos)
        RecusarLista(lista, "um intervalo tem três partes");
    const double primeiro = LerValor(lista, partes[0]);
    const double ultimo = LerValor(lista, partes[1]);
    const double passo = LerValor(lista, partes[2]);
    if (passo == 0.0)
        RecusarLista(lista, "o passo não pode ser zero");
    const long double passos = (static_cast<long double>(ultimo) - primeiro) / passo;
    if (passos < 0.0L)
        RecusarLista(lista, "o passo não leva de INICIO a FIM");
    const long double quantos = std::floor(passos + FRACAO_DO_PASSO) + 1.0L;
    if (quantos > LINHAS_MAXIMAS) {
        char texto[48];
        std::snprintf(texto, sizeof texto, "%.0Lf", quantos);
        RecusarTamanho(lista, texto);
    }
    std::vector<double> valores(static_cast<std::size_t>(quantos));
    if (ValoresDecimais(partes[0], partes[2], valores)) {
        if (std::fabs(static_cast<long double>(valores.back()) - ultimo) <= FRACAO_DO_PASSO * std::fabs(passo))
            valores.back() = ultimo;
        return valores;
    }
    for (std::size_t k = 0; k < valores.size(); ++k) {
        const long double valor = primeiro + static_cast<long double>(k) * passo;
        valores[k] = std::fabs(valor - ultimo) <= FRACAO_DO_PASSO * std::fabs(passo) ? ultimo
                                                                                     : static_cast<double>(valor);
    }
    return valores;
}

// ============================================================================
// Validation
// ============================================================================

// The value and its range with the decimal point of the lists, whatever the
// regional separator.
// The value as given, its range in the request's units.
[[noreturn]] void RecusarValor(std::string_view nome, double valor, std::string_view faixa, const Unidades& unidades)
{
    std::string texto;
    AcrescentarNumeroCsv(texto, valor);
    throw ErroUso(std::string(nome) + " " + texto + " fora da faixa da tabela (" +
                  MensagemNasUnidades(faixa, unidades) + ")");
}

// The pressures of the mode's range: to 190 bar, or in the exact mode to 1000 bar.
void ValidarPressao(double pressao, ModoCalculo modo, const Unidades& unidades)
{
    const bool exato = modo == ModoCalculo::exato;
    bool aceita = false;
    try {
        const Pedido pedido = PedidoDeNumerosNasUnidades(Par::px, pressao, 0.0, unidades, modo);
        aceita = !pedido.pressaoLimitada && pedido.registro[slot::p] >= faixa::P_MINIMA &&
                 pedido.registro[slot::p] <= (exato ? faixa::P_MAXIMA_EXATA : faixa::P_MAXIMA);
    } catch (const Erro&) {
    }
    if (!aceita)
        RecusarValor("Pressão", pressao, exato ? "de 0.006109 a 1000 bar no modo exato" : "de 0.006109 a 190 bar",
                     unidades);
}

// ============================================================================
// Rows
// ============================================================================

// A row's warnings: the diagnostic lines written while it was computed, then
// the warnings of its states.
class AvisosDaLinha {
public:
    void Comecar() { coleta_.linhas.clear(); }

    std::string Texto(std::initializer_list<const Resposta*> respostas) const
    {
        std::string texto;
        auto juntar = [&](std::string_view aviso) {
            if (aviso.empty())
                return;
            if (!texto.empty())
                texto += SEPARADOR_AVISOS;
            texto += aviso;
        };
        for (const std::string& linha : coleta_.linhas)
            juntar(linha);
        for (const Resposta* resposta : respostas)
            juntar(TextoDaResposta(*resposta, SEPARADOR_AVISOS));
        return texto;
    }

    std::string Linhas() const { return Texto({}); }

private:
    ColetaDiagnostico coleta_;
};

// Display width of a UTF-8 text: its code points.
std::size_t Largura(std::string_view texto)
{
    std::size_t n = 0;
    for (const char c : texto)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

void AcrescentarColuna(std::string& linha, std::string_view texto)
{
    const std::size_t largura = Largura(texto);
    linha.append(largura < LARGURA ? LARGURA - largura : 0, ' ');
    linha += ' ';
    linha += texto;
}

// A given value in a text table: as short as it reads, up to six digits.
std::string ValorDado(double valor, char separador)
{
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.*g", ALGARISMOS, valor);
    std::string saida = texto;
    for (char& c : saida)
        if (c == '.')
            c = separador;
    return saida;
}

constexpr std::string_view SEM_UNIDADE = "-";  // the unit line of a dimensionless column

// The quantity of each column of a table before aviso (the region last, dimensionless).
std::vector<Grandeza> GrandezasDaTabela(TipoTabela tipo, bool completo)
{
    using G = Grandeza;
    if (tipo == TipoTabela::superaquecido)
        return {G::pressao, G::temperatura, G::volume, G::energia, G::energia, G::entropia, G::energia,
                G::adimensional, G::adimensional};
    std::vector<Grandeza> g = {G::pressao, G::temperatura, G::volume,  G::volume,   G::energia, G::energia,
                               G::energia, G::energia,     G::energia, G::entropia, G::entropia};
    if (completo)
        g.insert(g.end(), {G::entropia, G::entropia, G::velocidade, G::velocidade, G::viscosidade, G::viscosidade,
                           G::condutividade, G::condutividade, G::adimensional, G::adimensional,
                           G::tensaoSuperficial});
    return g;
}

// A row's computed numbers (in the window's units) into the request's; the
// given columns come first in the table, so the numbers' quantities start after them.
void ConverterNumeros(std::vector<double>& numeros, const PedidoTabela& pedido)
{
    if (SaoAsDaJanela(pedido.unidades))
        return;
    constexpr std::size_t DADOS = 2;
    const std::vector<Grandeza> grandezas = GrandezasDaTabela(pedido.tipo, pedido.completo);
    for (std::size_t i = 0; i < numeros.size(); ++i)
        numeros[i] = static_cast<double>(DaJanela(grandezas[DADOS + i], numeros[i], pedido.unidades));
}

// What each table puts in its columns.
struct Colunas {
    std::vector<std::string_view> nomes;     // text: first header line
    std::vector<std::string_view> unidades;  // text: second header line
    std::size_t dados;                       // given columns at the start
};

const Colunas& ColunasTexto(TipoTabela tipo, bool completo)
{
    static const Colunas saturacao{{"p", "t", "v_l", "v_v", "u_l", "u_v", "h_l", "h_lv", "h_v", "s_l", "s_v"},
                                   {"bar", "°C", "m3/kg", "m3/kg", "kJ/kg", "kJ/kg", "kJ/kg", "kJ/kg", "kJ/kg",
                                    "kJ/(kg K)", "kJ/(kg K)"},
                                   2};
    static const Colunas saturacaoCompleta = [] {
        Colunas c = saturacao;
        c.nomes.insert(c.nomes.end(), {"cp_l", "cp_v", "w_l", "w_v", "mu_l", "mu_v", "lambda_l", "lambda_v", "Pr_l",
                                       "Pr_v", "sigma"});
        c.unidades.insert(c.unidades.end(), {"kJ/(kg K)", "kJ/(kg K)", "m/s", "m/s", "µPa s", "µPa s", "mW/(m K)",
                                             "mW/(m K)", "-", "-", "mN/m"});
        return c;
    }();
    if (tipo == TipoTabela::saturacao && completo)
        return saturacaoCompleta;
    static const Colunas superaquecido{{"p", "t", "v", "u", "h", "s", "exergia", "metatitulo", "regiao"},
                                       {"bar", "°C", "m3/kg", "kJ/kg", "kJ/kg", "kJ/(kg K)", "kJ/kg", "-", "-"},
                                       2};
    return tipo == TipoTabela::saturacao ? saturacao : superaquecido;
}

// The writer of one table: header and rows into a buffer written out in pieces.
class Escritor {
public:
    Escritor(const PedidoTabela& pedido, const std::function<void(std::string_view)>& escrever)
        : pedido_(pedido), escrever_(escrever)
    {
    }

    void Cabecalho()
    {
        if (pedido_.formato == FormatoTabela::csv) {
            for (const std::string& nome : ColunasDaTabela(pedido_.tipo, pedido_.completo, pedido_.unidades)) {
                if (!saida_.empty())
                    saida_ += ',';
                saida_ += nome;
            }
            saida_ += '\n';
            return;
        }
        const Colunas& colunas = ColunasTexto(pedido_.tipo, pedido_.completo);
        std::vector<std::string_view> unidades = colunas.unidades;
        if (!SaoAsDaJanela(pedido_.unidades)) {
            const std::vector<Grandeza> grandezas = GrandezasDaTabela(pedido_.tipo, pedido_.completo);
            for (std::size_t i = 0; i < unidades.size(); ++i) {
                const std::string_view simbolo = SimboloDaUnidade(grandezas[i], pedido_.unidades);
                unidades[i] = simbolo.empty() ? SEM_UNIDADE : simbolo;
            }
        }
        for (const std::vector<std::string_view>* linha : {&colunas.nomes, &std::as_const(unidades)}) {
            std::string texto;
            for (const std::string_view nome : *linha)
                AcrescentarColuna(texto, nome);
            saida_ += texto;
            saida_ += '\n';
        }
    }

    // A row: the given values (an unknown one empty), then the numbers (and
    // the region when regiao > 0) and the warnings, or for a failed row empty
    // numbers, the warnings and the error.
    void Linha(const LinhaTabela& linha)
    {
        Dados(linha.dados);
        const bool csv = pedido_.formato == FormatoTabela::csv;
        if (linha.falhou) {
            if (csv) {
                saida_.append(CamposCalculados(pedido_.tipo, pedido_.completo), ',');
                saida_ += ',';
                AcrescentarCampoCsv(saida_, linha.aviso);
                saida_ += ',';
                AcrescentarCampoCsv(saida_, linha.erro);
            } else {
                saida_ += ESPACO_AVISO;
                if (!linha.aviso.empty())
                    saida_ += linha.aviso + SEPARADOR_AVISOS;
                saida_ += linha.erro;
            }
        } else if (csv) {
            for (const double numero : linha.numeros) {
                saida_ += ',';
                if (!std::isnan(numero))  // a further property not defined there: empty
                    AcrescentarNumeroCsv(saida_, numero);
            }
            if (linha.regiao > 0)
                saida_ += ',' + std::to_string(linha.regiao);
            saida_ += ',';
            AcrescentarCampoCsv(saida_, linha.aviso);
            saida_ += ',';
        } else {
            for (const double numero : linha.numeros)
                AcrescentarColuna(saida_, std::isnan(numero) ? std::string() : NumeroTabela(numero, pedido_.separador));
            if (linha.regiao > 0)
                AcrescentarColuna(saida_, std::to_string(linha.regiao));
            if (!linha.aviso.empty())
                saida_ += ESPACO_AVISO + linha.aviso;
        }
        saida_ += '\n';
        Descarregar(false);
    }

    void Descarregar(bool tudo)
    {
        if (saida_.empty() || (!tudo && saida_.size() < LIMITE_SAIDA))
            return;
        escrever_(saida_);
        saida_.clear();
    }

private:
    void Dados(const std::array<std::optional<double>, 2>& dados)
    {
        bool primeiro = true;
        for (const std::optional<double>& dado : dados) {
            if (pedido_.formato == FormatoTabela::csv) {
                if (!primeiro)
                    saida_ += ',';
                if (dado)
                    AcrescentarNumeroCsv(saida_, *dado);
            } else {
                AcrescentarColuna(saida_, dado ? ValorDado(*dado, pedido_.separador) : std::string());
            }
            primeiro = false;
        }
    }

    const PedidoTabela& pedido_;
    const std::function<void(std::string_view)>& escrever_;
    std::string saida_;
};

// The further columns of a saturation row; NaN where a phase has none (its
// (v, t) not a stable single phase) or the surface tension is not defined.
void AcrescentarCompletas(std::vector<double>& numeros, const LinhaSaturacao& l, ModoCalculo modo)
{
    constexpr double NADA = std::numeric_limits<double>::quiet_NaN();
    const PropriedadesCompletas L = CalcularPropriedadesDaFase(l.liquido.estado.registro, modo);
    const PropriedadesCompletas V = CalcularPropriedadesDaFase(l.vapor.estado.registro, modo);
    for (const auto membro : {&PropriedadesCompletas::cp, &PropriedadesCompletas::w, &PropriedadesCompletas::mu,
                              &PropriedadesCompletas::lambda, &PropriedadesCompletas::prandtl})
        for (const PropriedadesCompletas* fase : {&L, &V})
            numeros.push_back(fase->definidas ? fase->*membro : NADA);
    const PropriedadesCompletas& mistura = l.liquido.completas;
    numeros.push_back(mistura.tensaoDefinida ? mistura.sigma : NADA);
}

void TabelaSaturacao(const PedidoTabela& pedido, const std::function<void(const LinhaTabela&)>& linha)
{
    const bool porPressao = !pedido.pressoes.empty();
    AvisosDaLinha avisos;
    LinhaTabela r;
    for (const double valor : porPressao ? pedido.pressoes : pedido.temperaturas) {
        avisos.Comecar();
        r.falhou = false;
        r.erro.clear();
        try {
            const Unidades& u = pedido.unidades;
            const LinhaSaturacao l = porPressao
                                         ? LinhaSaturacaoPorPressao(valor, pedido.modo, pedido.completo, u)
                                         : LinhaSaturacaoPorTemperatura(valor, pedido.modo, pedido.completo, u);
            const EstadoJanela& L = l.liquido.estado;
            const EstadoJanela& V = l.vapor.estado;
            // The given value as given, the one found in the request's units.
            r.dados = {porPressao ? valor : static_cast<double>(DaJanela(Grandeza::pressao, l.pressao, u)),
                       porPressao ? static_cast<double>(DaJanela(Grandeza::temperatura, l.temperatura, u)) : valor};
            r.numeros = {static_cast<double>(L.volume),   static_cast<double>(V.volume),
                         static_cast<double>(L.energia),  static_cast<double>(V.energia),
                         static_cast<double>(L.entalpia), static_cast<double>(V.entalpia - L.entalpia),
                         static_cast<double>(V.entalpia), static_cast<double>(L.entropia),
                         static_cast<double>(V.entropia)};
            if (pedido.completo)
                AcrescentarCompletas(r.numeros, l, pedido.modo);
            ConverterNumeros(r.numeros, pedido);
            r.regiao = 0;
            r.aviso = MensagemNasUnidades(avisos.Texto({&l.liquido, &l.vapor}), u);
        } catch (const Erro& erro) {
            // The other given column of a failed row is unknown: it stays empty.
            r.dados = {porPressao ? std::optional<double>(valor) : std::nullopt,
                       porPressao ? std::nullopt : std::optional<double>(valor)};
            r.numeros.clear();
            r.regiao = 0;
            r.falhou = true;
            r.aviso = avisos.Linhas();
            r.erro = TextoCaixaErro(MensagemNasUnidades(erro.what(), pedido.unidades));
        }
        linha(r);
    }
}

void TabelaSuperaquecido(const PedidoTabela& pedido, const std::function<void(const LinhaTabela&)>& linha)
{
    AvisosDaLinha avisos;
    LinhaTabela r;
    for (const double p : pedido.pressoes)
        for (const double t : pedido.temperaturas) {
            avisos.Comecar();
            r.dados = {p, t};
            r.falhou = false;
            r.erro.clear();
            try {
                const Resposta resposta =
                    Calcular(PedidoDeNumerosNasUnidades(Par::pt, p, t, pedido.unidades, pedido.modo));
                const EstadoJanela& e = resposta.estado;
                r.numeros = {static_cast<double>(e.volume),   static_cast<double>(e.energia),
                             static_cast<double>(e.entalpia), static_cast<double>(e.entropia),
                             static_cast<double>(e.exergia),  static_cast<double>(e.metatitulo)};
                ConverterNumeros(r.numeros, pedido);
                r.regiao = e.regiao;
                r.aviso = MensagemNasUnidades(avisos.Texto({&resposta}), pedido.unidades);
            } catch (const Erro& erro) {
                r.numeros.clear();
                r.regiao = 0;
                r.falhou = true;
                r.aviso = avisos.Linhas();
                r.erro = TextoCaixaErro(MensagemNasUnidades(erro.what(), pedido.unidades));
            }
            linha(r);
        }
}

}  // namespace

std::vector<double> LerLista(std::string_view texto)
{
    if (texto.find_first_not_of(" \t") == std::string_view::npos)
        RecusarLista(texto, "lista vazia");
    if (texto.find(':') != std::string_view::npos)
        return LerIntervalo(texto);
    std::vector<double> valores;
    std::size_t inicio = 0;
    while (true) {
        const std::size_t virgula = texto.find(',', inicio);
        const std::size_t fim = virgula == std::string_view::npos ? texto.size() : virgula;
        if (valores.size() == LINHAS_MAXIMAS)
            RecusarTamanho(texto, "mais de " + std::to_string(LINHAS_MAXIMAS));
        valores.push_back(LerValor(texto, texto.substr(inicio, fim - inicio)));
        if (virgula == std::string_view::npos)
            return valores;
        inicio = virgula + 1;
    }
}

TipoTabela LerTipoTabela(std::string_view nome)
{
    if (nome == "saturacao")
        return TipoTabela::saturacao;
    if (nome == "superaquecido")
        return TipoTabela::superaquecido;
    throw ErroUso("Tabela desconhecida: '" + std::string(nome) + "' (use saturacao ou superaquecido)");
}

FormatoTabela LerFormatoTabela(std::string_view nome)
{
    if (nome == "csv")
        return FormatoTabela::csv;
    if (nome == "texto")
        return FormatoTabela::texto;
    throw ErroUso("Formato desconhecido: '" + std::string(nome) + "' (use csv ou texto)");
}

void ValidarPedidoTabela(const PedidoTabela& pedido)
{
    const bool comP = !pedido.pressoes.empty(), comT = !pedido.temperaturas.empty();
    std::size_t linhas;
    if (pedido.tipo == TipoTabela::saturacao) {
        if (comP == comT)
            throw ErroUso("A tabela de saturação pede --pressoes ou --temperaturas, uma das duas");
    } else if (pedido.completo) {
        throw ErroUso("--completo vale só para a tabela de saturação");
    }
    if (pedido.tipo == TipoTabela::saturacao) {
        linhas = comP ? pedido.pressoes.size() : pedido.temperaturas.size();
    } else {
        if (!comP || !comT)
            throw ErroUso("A tabela superaquecido pede --pressoes e --temperaturas");
        if (pedido.pressoes.size() > LINHAS_MAXIMAS / pedido.temperaturas.size())
            throw ErroUso("Tabela de " + std::to_string(pedido.pressoes.size()) + " x " +
                          std::to_string(pedido.temperaturas.size()) + " linhas: o máximo é " +
                          std::to_string(LINHAS_MAXIMAS));
        linhas = pedido.pressoes.size() * pedido.temperaturas.size();
    }
    if (linhas > LINHAS_MAXIMAS)
        throw ErroUso("Tabela de " + std::to_string(linhas) + " linhas: o máximo é " + std::to_string(LINHAS_MAXIMAS));
    const Unidades& u = pedido.unidades;
    for (const double p : pedido.pressoes)
        ValidarPressao(p, pedido.modo, u);
    for (const double dada : pedido.temperaturas) {
        const double t = static_cast<double>(ParaJanela(Grandeza::temperatura, dada, u));
        if (pedido.tipo == TipoTabela::saturacao && pedido.modo == ModoCalculo::exato) {
            // The rows beyond the saturated phases (373.99 C) fail with the driver's message.
            if (!(t >= faixa::T_MINIMA && t <= faixa::T_CRITICA))
                RecusarValor("Temperatura", dada, "de 0.01 a 374.136 °C no modo exato", u);
        } else if (pedido.tipo == TipoTabela::saturacao) {
            double p;
            if (!PressaoSaturacao(t, p))
                RecusarValor("Temperatura", dada, "de 0.01 a 361.54 °C, pressões de saturação do ponto triplo a 190 bar",
                             u);
        } else if (!(t >= faixa::T_MINIMA && t <= faixa::T_MAXIMA)) {
            RecusarValor("Temperatura", dada, "de 0 a 1300 °C", u);
        }
    }
}

PedidoTabela LerPedidoTabela(std::string_view tipo, std::optional<std::string_view> pressoes,
                             std::optional<std::string_view> temperaturas,
                             std::optional<std::string_view> formato, char separador, bool completo,
                             ModoCalculo modo, const Unidades& unidades)
{
    PedidoTabela pedido;
    pedido.completo = completo;
    pedido.modo = modo;
    pedido.unidades = unidades;
    pedido.tipo = LerTipoTabela(tipo);
    if (pressoes)
        pedido.pressoes = LerLista(*pressoes);
    if (temperaturas)
        pedido.temperaturas = LerLista(*temperaturas);
    if (formato)
        pedido.formato = LerFormatoTabela(*formato);
    pedido.separador = separador;
    ValidarPedidoTabela(pedido);
    return pedido;
}

LinhaSaturacao LinhaSaturacaoPorPressao(double pressao, ModoCalculo modo, bool completo, const Unidades& unidades)
{
    const double pressaoBar =
        SaoAsDaJanela(unidades) ? pressao : static_cast<double>(ParaJanela(Grandeza::pressao, pressao, unidades));
    LinhaSaturacao linha{pressaoBar, 0.0,
                         Calcular(PedidoDeNumerosNasUnidades(Par::px, pressao, 0.0, unidades, modo, completo)),
                         Calcular(PedidoDeNumerosNasUnidades(Par::px, pressao, 1.0, unidades, modo, completo))};
    linha.temperatura = static_cast<double>(linha.liquido.estado.temperatura);
    return linha;
}

LinhaSaturacao LinhaSaturacaoPorTemperatura(double dada, ModoCalculo modo, bool completo, const Unidades& unidades)
{
    const Pedido liquido = PedidoDeNumerosNasUnidades(Par::tx, dada, 0.0, unidades, modo, completo);
    const double temperatura = liquido.registro[slot::t];
    LinhaSaturacao linha{0.0, temperatura, Calcular(liquido),
                         Calcular(PedidoDeNumerosNasUnidades(Par::tx, dada, 1.0, unidades, modo, completo))};
    double p;
    if (!PressaoSaturacao(temperatura, p))
        RESPSAT(temperatura, 0.0, p);  // beyond 190 bar, in the exact mode
    linha.pressao = static_cast<double>(p * BAR_POR_MPA);
    return linha;
}

ResumoTabela CalcularTabela(const PedidoTabela& pedido, const std::function<void(const LinhaTabela&)>& linha)
{
    ValidarPedidoTabela(pedido);
    ResumoTabela resumo;
    const auto contar = [&](const LinhaTabela& l) {
        ++resumo.linhas;
        if (l.falhou)
            ++resumo.falhas;
        else if (!l.aviso.empty())
            ++resumo.sinalizadas;
        linha(l);
    };
    if (pedido.tipo == TipoTabela::saturacao)
        TabelaSaturacao(pedido, contar);
    else
        TabelaSuperaquecido(pedido, contar);
    return resumo;
}

ResumoTabela EscreverTabela(const PedidoTabela& pedido, const std::function<void(std::string_view)>& escrever)
{
    ValidarPedidoTabela(pedido);
    Escritor escritor(pedido, escrever);
    escritor.Cabecalho();
    const ResumoTabela resumo = CalcularTabela(pedido, [&](const LinhaTabela& l) { escritor.Linha(l); });
    escritor.Descarregar(true);
    return resumo;
}

std::size_t CamposCalculados(TipoTabela tipo, bool completo)
{
    constexpr std::size_t DADOS_E_FINAIS = 4;  // p, t, aviso, erro
    return ColunasDaTabela(tipo, completo).size() - DADOS_E_FINAIS;
}

std::vector<std::string> ColunasDaTabela(TipoTabela tipo, bool completo, const Unidades& unidades)
{
    const std::vector<std::string_view> naJanela = ColunasDaTabela(tipo, completo);
    const std::vector<Grandeza> grandezas = GrandezasDaTabela(tipo, completo);
    std::vector<std::string> nomes;
    for (std::size_t i = 0; i < naJanela.size(); ++i)
        nomes.push_back(i < grandezas.size() ? NomeDaColuna(naJanela[i], grandezas[i], unidades)
                                             : std::string(naJanela[i]));
    return nomes;
}

std::vector<std::string_view> ColunasDaTabela(TipoTabela tipo, bool completo)
{
    if (tipo == TipoTabela::superaquecido)
        return {COLUNAS_SUPERAQUECIDO.begin(), COLUNAS_SUPERAQUECIDO.end()};
    std::vector<std::string_view> nomes(COLUNAS_SATURACAO.begin(), COLUNAS_SATURACAO.end() - 2);
    if (completo)
        nomes.insert(nomes.end(), COLUNAS_SATURACAO_COMPLETAS.begin(), COLUNAS_SATURACAO_COMPLETAS.end());
    nomes.insert(nomes.end(), COLUNAS_SATURACAO.end() - 2, COLUNAS_SATURACAO.end());
    return nomes;
}

std::string NumeroTabela(double valor, char separador)
{
    if (std::isnan(valor))
        return {};  // undefined: an empty column
    char texto[48];
    std::snprintf(texto, sizeof texto, "%.*e", ALGARISMOS - 1, valor);
    const char* e = std::strchr(texto, 'e');
    const int expoente = e != nullptr ? std::atoi(e + 1) : 0;
    if (valor == 0.0 || (std::isfinite(valor) && expoente >= EXPOENTE_MINIMO_FIXO && expoente <= EXPOENTE_MAXIMO_FIXO))
        std::snprintf(texto, sizeof texto, "%.*f", ALGARISMOS - 1 - (valor == 0.0 ? 0 : expoente), valor);
    std::string saida = texto;
    for (char& c : saida)
        if (c == '.')
            c = separador;
    return saida;
}
