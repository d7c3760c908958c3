#include "platform/Escrita.h"

#include <cerrno>

#include <unistd.h>

bool EscreverTudo(int descritor, const char* dados, std::size_t tamanho)
{
    while (tamanho > 0) {
        const ssize_t n = ::write(descritor, dados, tamanho);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        dados += n;
        tamanho -= static_cast<std::size_t>(n);
    }
    return true;
}
