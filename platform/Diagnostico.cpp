#include "platform/Diagnostico.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Erros.h"

namespace {

constexpr std::size_t TAMANHO_BUFFER = 128;  // bytes held before a write
constexpr int ERRO_NAO_ABERTO = 103;         // I/O error code: file not open for output
constexpr char FIM_DE_LINHA[] = "\r\n";

// The observer of this thread's lines, and how many lines it has written.
thread_local EscutaDiagnostico* escutaAtual = nullptr;
thread_local uint64_t linhasDaThread = 0;
thread_local int retencoes = 0;  // RetencaoDiagnostico scopes alive on this thread

// One channel for the process; every access holds its lock, so that lines of
// several threads never interleave.
class Canal {
public:
    ~Canal() { Descarregar(); }

    void Definir(int descritor)
    {
        const std::lock_guard<std::mutex> trava(mutex_);
        DescarregarTravado();
        descritor_ = descritor;
        aberto_ = false;
    }

    // Opens the channel if need be (raising ErroES when it cannot be used) and,
    // unless reter, writes the line and CR LF.
    void Linha(std::string_view linha, bool reter)
    {
        const std::lock_guard<std::mutex> trava(mutex_);
        if (!aberto_)
            Abrir();
        if (reter)
            return;
        Acrescentar(linha);
        Acrescentar(FIM_DE_LINHA);
        if (dispositivo_)
            DescarregarTravado();
    }

    void Descarregar()
    {
        const std::lock_guard<std::mutex> trava(mutex_);
        DescarregarTravado();
    }

private:
    void DescarregarTravado()
    {
        std::size_t escrito = 0;
        while (escrito < usado_) {
            const ssize_t n = ::write(descritor_, buffer_ + escrito, usado_ - escrito);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;  // the reader has gone: what is left cannot be delivered
            escrito += static_cast<std::size_t>(n);
        }
        usado_ = 0;
    }

    void Abrir()
    {
        struct stat info;
        if (::fstat(descritor_, &info) != 0)
            throw ErroES(ERRO_NAO_ABERTO);
        const bool arquivo = S_ISREG(info.st_mode);
        const bool dispositivo = S_ISCHR(info.st_mode);
        const bool tubo = S_ISFIFO(info.st_mode);
        if (!arquivo && !dispositivo && !tubo)
            throw ErroES(ERRO_NAO_ABERTO);
        dispositivo_ = dispositivo;
        aberto_ = true;
    }

    void Acrescentar(std::string_view texto)
    {
        while (!texto.empty()) {
            if (usado_ == TAMANHO_BUFFER)
                DescarregarTravado();
            const std::size_t parte = std::min(texto.size(), TAMANHO_BUFFER - usado_);
            std::memcpy(buffer_ + usado_, texto.data(), parte);
            usado_ += parte;
            texto.remove_prefix(parte);
        }
    }

    int descritor_ = STDOUT_FILENO;
    bool aberto_ = false;
    bool dispositivo_ = false;
    char buffer_[TAMANHO_BUFFER];
    std::size_t usado_ = 0;
    std::mutex mutex_;
};

Canal canal;

void Linha(std::string_view linha)
{
    canal.Linha(linha, retencoes > 0);
    ++linhasDaThread;
    if (escutaAtual != nullptr)
        escutaAtual->Linha(linha);
}

}  // namespace

void DIAGNOSTICO(std::string_view texto)
{
    Linha(texto);
}

void DIAGNOSTICO(std::string_view texto, int32_t n)
{
    char composta[TAMANHO_BUFFER + 16];
    std::size_t tamanho = texto.copy(composta, TAMANHO_BUFFER);
    tamanho = static_cast<std::size_t>(
        std::to_chars(composta + tamanho, composta + sizeof composta, n).ptr - composta);
    Linha(std::string_view(composta, tamanho));
}

void EscreverLinhaDiagnostico(std::string_view linha)
{
    canal.Linha(linha, false);
}

uint64_t LinhasDiagnosticoDaThread()
{
    return linhasDaThread;
}

EscutaDiagnostico::EscutaDiagnostico() : anterior_(escutaAtual)
{
    escutaAtual = this;
}

EscutaDiagnostico::~EscutaDiagnostico()
{
    escutaAtual = anterior_;
}

RetencaoDiagnostico::RetencaoDiagnostico()
{
    ++retencoes;
}

RetencaoDiagnostico::~RetencaoDiagnostico()
{
    --retencoes;
}

void DefinirCanalDiagnostico(int descritor)
{
    canal.Definir(descritor);
}

void DescarregarCanalDiagnostico()
{
    canal.Descarregar();
}
