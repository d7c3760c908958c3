#include "platform/Diagnostico.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Erros.h"

namespace {

constexpr std::size_t TAMANHO_BUFFER = 128;  // bytes held before a write
constexpr int ERRO_NAO_ABERTO = 103;         // I/O error code: file not open for output
constexpr char FIM_DE_LINHA[] = "\r\n";

class Canal {
public:
    ~Canal() { Descarregar(); }

    void Definir(int descritor)
    {
        Descarregar();
        descritor_ = descritor;
        aberto_ = false;
    }

    void Linha(std::string_view texto, const int32_t* numero)
    {
        if (!aberto_)
            Abrir();
        std::string_view linha = texto;
        char composta[TAMANHO_BUFFER + 16];
        if (numero != nullptr) {
            std::size_t tamanho = texto.copy(composta, TAMANHO_BUFFER);
            tamanho = static_cast<std::size_t>(
                std::to_chars(composta + tamanho, composta + sizeof composta, *numero).ptr - composta);
            linha = std::string_view(composta, tamanho);
        }
        Acrescentar(linha);
        Acrescentar(FIM_DE_LINHA);
        if (dispositivo_)
            Descarregar();
        if (ouvinte_ != nullptr)
            ouvinte_(contexto_, linha);
    }

    void Descarregar()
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

    void DefinirOuvinte(OuvinteDiagnostico ouvinte, void* contexto)
    {
        ouvinte_ = ouvinte;
        contexto_ = contexto;
    }

private:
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
                Descarregar();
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
    OuvinteDiagnostico ouvinte_ = nullptr;
    void* contexto_ = nullptr;
};

Canal canal;

}  // namespace

void DIAGNOSTICO(std::string_view texto)
{
    canal.Linha(texto, nullptr);
}

void DIAGNOSTICO(std::string_view texto, int32_t n)
{
    canal.Linha(texto, &n);
}

void DefinirCanalDiagnostico(int descritor)
{
    canal.Definir(descritor);
}

void DescarregarCanalDiagnostico()
{
    canal.Descarregar();
}

void DefinirOuvinteDiagnostico(OuvinteDiagnostico ouvinte, void* contexto)
{
    canal.DefinirOuvinte(ouvinte, contexto);
}
