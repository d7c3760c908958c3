#include "python/CalculoEmLote.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include <sched.h>

#include "core/Th2o_1r.h"
#include "platform/Conversoes.h"
#include "platform/Erros.h"

namespace {

constexpr char SEPARADOR[] = "; ";              // between warnings, between diagnostic lines
constexpr std::size_t BLOCO_MAXIMO = 256;        // elements a thread takes at a time
constexpr std::size_t BLOCOS_POR_THREAD = 8;     // so that a slow block does not hold the others up
constexpr std::size_t ELEMENTOS_POR_THREAD = 32; // fewer per thread: starting it costs more than it saves
// How often the calling thread asks whether to stop, between its blocks: a
// block of elements takes a few milliseconds at most.
constexpr std::chrono::milliseconds INTERVALO_DE_CONSULTA{20};

std::string TextoDoReal(double x)
{
    char texto[32];
    return std::string(texto, std::to_chars(texto, texto + sizeof texto, x).ptr);
}

[[noreturn]] void RecusarInteiro(const std::string& texto)
{
    TextoParaInteiro(texto);
    throw ErroConversao(texto);
}

int32_t Opcao(const OpcaoDada& dada)
{
    constexpr int64_t MENOR = std::numeric_limits<int32_t>::min();
    constexpr int64_t MAIOR = std::numeric_limits<int32_t>::max();
    if (dada.tipo == OpcaoDada::Tipo::inteira) {
        if (dada.inteiro < MENOR || dada.inteiro > MAIOR)
            RecusarInteiro(std::to_string(dada.inteiro));
        return static_cast<int32_t>(dada.inteiro);
    }
    if (dada.tipo == OpcaoDada::Tipo::natural) {
        if (dada.natural > static_cast<uint64_t>(MAIOR))
            RecusarInteiro(std::to_string(dada.natural));
        return static_cast<int32_t>(dada.natural);
    }
    const double x = dada.real;
    if (!(x >= static_cast<double>(MENOR) && x <= static_cast<double>(MAIOR)) || x != std::trunc(x))
        RecusarInteiro(TextoDoReal(x));
    return static_cast<int32_t>(x);
}

void Acrescentar(std::string& texto, std::string_view parte)
{
    if (!texto.empty())
        texto += SEPARADOR;
    texto += parte;
}

void Falhar(ResultadoElemento& r, ResultadoElemento::Falha falha, const std::exception& erro, const Unidades& u)
{
    r.falha = falha;
    r.mensagem = TextoCaixaErro(MensagemNasUnidades(erro.what(), u));
    r.valores.fill(std::numeric_limits<double>::quiet_NaN());
    r.completos.fill(std::numeric_limits<double>::quiet_NaN());
}

OpcaoDada OpcaoDoElemento(const EntradasLote& e, std::size_t i)
{
    OpcaoDada dada;
    if (e.opcoesInteiras != nullptr) {
        dada.inteiro = e.opcoesInteiras[i];
    } else if (e.opcoesNaturais != nullptr) {
        dada.tipo = OpcaoDada::Tipo::natural;
        dada.natural = e.opcoesNaturais[i];
    } else {
        dada.tipo = OpcaoDada::Tipo::real;
        dada.real = e.opcoesReais[i];
    }
    return dada;
}

// One thread's share: blocks taken from `proximo` until none is left.
struct Trabalho {
    Trabalho(const Chamada& chamada, const EntradasLote& entradas, SaidasLote& saidas, std::size_t bloco)
        : chamada(chamada), entradas(entradas), saidas(saidas), bloco(bloco)
    {
    }

    const Chamada& chamada;
    const EntradasLote& entradas;
    SaidasLote& saidas;
    std::size_t bloco;
    std::atomic<std::size_t> proximo{0};
    std::atomic<bool> parar{false};  // the caller asked to stop: no more blocks are taken
    std::mutex trava;  // over the texts of `saidas` and `erro`
    std::exception_ptr erro;

    // `interromper`: only for the calling thread (see CalcularLote).
    void Executar(const std::function<bool()>* interromper = nullptr)
    {
        try {
            Blocos(interromper);
        } catch (...) {
            const std::lock_guard<std::mutex> t(trava);
            if (!erro)
                erro = std::current_exception();
        }
    }

    void Blocos(const std::function<bool()>* interromper)
    {
        const ModosDoHospedeiro modos;
        ResultadoElemento r;
        SaidasLote textos;  // this thread's, handed over at the end
        const std::size_t n = entradas.n;
        auto consulta = std::chrono::steady_clock::now();
        while (!parar.load(std::memory_order_relaxed)) {
            const std::size_t inicio = proximo.fetch_add(bloco);
            if (inicio >= n)
                break;
            const std::size_t fim = std::min(n, inicio + bloco);
            for (std::size_t i = inicio; i < fim; ++i) {
                CalcularElemento(chamada, OpcaoDoElemento(entradas, i), entradas.a[i], entradas.b[i], r);
                Guardar(i, r, textos);
            }
            if (interromper != nullptr && std::chrono::steady_clock::now() - consulta >= INTERVALO_DE_CONSULTA) {
                if ((*interromper)())
                    parar.store(true);
                consulta = std::chrono::steady_clock::now();
            }
        }
        const std::lock_guard<std::mutex> t(trava);
        using Textos = std::vector<std::pair<std::size_t, std::string>> SaidasLote::*;
        for (const Textos lista : {&SaidasLote::erros, &SaidasLote::avisos, &SaidasLote::diagnosticos})
            std::move((textos.*lista).begin(), (textos.*lista).end(), std::back_inserter(saidas.*lista));
    }

    void Guardar(std::size_t i, ResultadoElemento& r, SaidasLote& textos)
    {
        const bool ok = r.falha == ResultadoElemento::Falha::nenhuma;
        const EstadoJanela& estado = r.resposta.estado;
        for (std::size_t k = 0; k < NUMERO_DE_CAMPOS; ++k)
            saidas.valores[k][i] = r.valores[k];
        if (chamada.completo)
            for (std::size_t k = 0; k < NUMERO_DE_COMPLETOS; ++k)
                saidas.completos[k][i] = r.completos[k];
        saidas.regiao[i] = ok ? estado.regiao : 0;
        saidas.falhou[i] = !ok;
        saidas.naoConvergiu[i] = ok && estado.naoConvergiu;
        saidas.foraDaFaixa[i] = ok && estado.foraDaFaixa;
        saidas.pressaoLimitada[i] = ok && r.resposta.pressaoLimitada;
        saidas.temperaturaLimitada[i] = ok && r.resposta.temperaturaLimitada;
        if (!ok)
            textos.erros.emplace_back(i, std::move(r.mensagem));
        if (!r.avisos.empty())
            textos.avisos.emplace_back(i, std::move(r.avisos));
        if (!r.diagnostico.empty())
            textos.diagnosticos.emplace_back(i, std::move(r.diagnostico));
    }
};

}  // namespace

void CalcularElemento(const Chamada& chamada, const OpcaoDada& opcao, double a, double b, ResultadoElemento& r)
{
    using Falha = ResultadoElemento::Falha;
    const Unidades& u = chamada.unidades;
    r.falha = Falha::nenhuma;
    r.mensagem.clear();
    r.avisos.clear();
    r.diagnostico.clear();
    ColetaDiagnostico coleta;
    try {
        const Pedido pedido =
            chamada.porOpcao
                ? PedidoDeOpcaoNasUnidades(Opcao(opcao), a, b, u, chamada.modo, chamada.completo)
                : PedidoDeNumerosNasUnidades(chamada.par, a, b, u, chamada.modo, chamada.completo);
        r.resposta = Calcular(pedido);
        r.valores = ValoresNasUnidades(r.resposta.estado, u);
        r.completos = ValoresCompletosOuNaN(r.resposta, u);
        r.avisos = TextoDaResposta(r.resposta, SEPARADOR);
        if (!r.avisos.empty() && !SaoAsDaJanela(u))
            r.avisos = MensagemNasUnidades(r.avisos, u);
    } catch (const ErroPontoFlutuante& e) {
        // The computation ran on past the fault: whatever it kept for the next
        // one at this pressure, and the lines it wrote after the fault, are
        // not those of the traps.
        EsquecerSaturacao();
        Falhar(r, Falha::pontoFlutuante, e, u);
        return;
    } catch (const ErroCalculo& e) {
        Falhar(r, Falha::calculo, e, u);
    } catch (const ErroConversao& e) {
        Falhar(r, Falha::conversao, e, u);
    } catch (const ErroES& e) {
        Falhar(r, Falha::es, e, u);
    } catch (const Erro& e) {
        Falhar(r, Falha::outra, e, u);
    }
    for (const std::string& linha : coleta.linhas)
        Acrescentar(r.diagnostico, linha);
}

std::array<double, NUMERO_DE_CAMPOS> ValoresNasUnidades(const EstadoJanela& estado, const Unidades& unidades)
{
    std::array<double, NUMERO_DE_CAMPOS> valores;
    const auto copiar = [&valores](const EstadoJanela& e) {
        for (std::size_t k = 0; k < NUMERO_DE_CAMPOS; ++k)
            valores[k] = static_cast<double>(e.*CAMPOS_ESTADO[k].membro);
    };
    if (SaoAsDaJanela(unidades))
        copiar(estado);  // the window's own units need no converted copy
    else
        copiar(EstadoNasUnidades(estado, unidades));
    return valores;
}

std::array<double, NUMERO_DE_COMPLETOS> ValoresCompletosOuNaN(const Resposta& resposta, const Unidades& unidades)
{
    std::array<double, NUMERO_DE_COMPLETOS> valores;
    valores.fill(std::numeric_limits<double>::quiet_NaN());
    const auto completos = SaoAsDaJanela(unidades)
                               ? ValoresCompletos(resposta.completas)
                               : ValoresCompletos(CompletasNasUnidades(resposta.completas, unidades));
    for (std::size_t k = 0; k < NUMERO_DE_COMPLETOS; ++k)
        if (completos[k])
            valores[k] = *completos[k];
    return valores;
}

unsigned NucleosDisponiveis()
{
    cpu_set_t nucleos;
    if (sched_getaffinity(0, sizeof nucleos, &nucleos) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&nucleos)));
    return std::max(1u, std::thread::hardware_concurrency());
}

bool CalcularLote(const Chamada& chamada, const EntradasLote& entradas, SaidasLote& saidas, unsigned threads,
                  const std::function<bool()>& interromper)
{
    const std::size_t n = entradas.n;
    const std::size_t usadas =
        std::clamp<std::size_t>((n + ELEMENTOS_POR_THREAD - 1) / ELEMENTOS_POR_THREAD, 1, std::max(1u, threads));
    Trabalho trabalho{chamada, entradas, saidas,
                      std::clamp<std::size_t>(n / (usadas * BLOCOS_POR_THREAD), 1, BLOCO_MAXIMO)};
    std::vector<std::thread> outras;
    outras.reserve(usadas - 1);
    try {
        for (std::size_t k = 1; k < usadas; ++k)
            outras.emplace_back([&trabalho] { trabalho.Executar(); });
    } catch (...) {
        // No thread to spare: the ones started and this one do it all.
    }
    trabalho.Executar(interromper ? &interromper : nullptr);
    for (std::thread& t : outras)
        t.join();
    if (trabalho.erro)
        std::rethrow_exception(trabalho.erro);
    return !trabalho.parar.load();
}

double SegundosPorEstado(const Chamada& chamada, int32_t opcao, double a, double b, int repeticoes)
{
    const ModosDoHospedeiro modos;
    ResultadoElemento r;
    OpcaoDada dada;
    dada.inteiro = opcao;
    const auto inicio = std::chrono::steady_clock::now();
    for (int k = 0; k < repeticoes; ++k)
        CalcularElemento(chamada, dada, a, b, r);
    const std::chrono::duration<double> decorrido = std::chrono::steady_clock::now() - inicio;
    return decorrido.count() / std::max(1, repeticoes);
}
