#include "cli/Progresso.h"

#include <chrono>
#include <utility>

#include "platform/Escrita.h"

namespace {

constexpr double ESPERA_INICIAL = 1.0;  // s of batch before the line appears
constexpr double INTERVALO = 0.2;       // s between two drawings

constexpr char APAGAR_ATE_O_FIM[] = "\033[K";
constexpr char SUBIR[] = "\033[A";
constexpr char DESCER[] = "\033[B";

}  // namespace

Progresso::Progresso(int descritor, uint64_t totalBytes, Relogio relogio)
    : descritor_(descritor), totalBytes_(totalBytes), relogio_(std::move(relogio)), inicio_(relogio_())
{
}

double Progresso::RelogioMonotonico()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Progresso::Atualizar(uint64_t linhas, uint64_t bytes)
{
    const double agora = relogio_();
    if (agora - inicio_ < ESPERA_INICIAL)
        return;
    if (desenhado_ && agora - ultimoDesenho_ < INTERVALO)
        return;
    std::string linha = "aquatab-cli: " + std::to_string(linhas) + " linhas";
    if (totalBytes_ > 0 && bytes <= totalBytes_)
        linha += " (" + std::to_string(bytes * 100 / totalBytes_) + "%)";
    comprimento_ = linha.size();
    Escrever('\r' + linha + APAGAR_ATE_O_FIM + '\r');
    ultimoDesenho_ = agora;
    desenhado_ = true;
    visivel_ = true;
}

void Progresso::LinhaDiagnostico(std::size_t comprimento)
{
    if (!visivel_)
        return;
    // The line began over the progress text; a shorter one leaves its tail
    // behind, one line up from the cursor.
    if (comprimento < comprimento_) {
        std::string reparo = SUBIR;
        if (comprimento > 0)
            reparo += "\033[" + std::to_string(comprimento) + 'C';
        reparo += APAGAR_ATE_O_FIM;
        reparo += DESCER;
        reparo += '\r';
        Escrever(reparo);
    }
    visivel_ = false;
}

void Progresso::Encerrar()
{
    if (visivel_)
        Escrever(std::string("\r") + APAGAR_ATE_O_FIM);
    visivel_ = false;
}

void Progresso::Escrever(const std::string& texto) const
{
    // A progress line that cannot be shown is not worth an error.
    (void)EscreverTudo(descritor_, texto);
}
