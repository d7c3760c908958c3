#pragma once

#include <cstddef>
#include <string_view>

// Writes all `tamanho` bytes to the descriptor, again after a write that a
// signal interrupted (EINTR) and on from where a short write stopped. Returns
// false with errno set when the descriptor refuses the rest; a write that
// accepts nothing counts as refused (errno EIO), so a dead descriptor never
// makes it spin. Only write(2) and errno: it may run in a signal handler.
bool EscreverTudo(int descritor, const char* dados, std::size_t tamanho);

inline bool EscreverTudo(int descritor, std::string_view texto)
{
    return EscreverTudo(descritor, texto.data(), texto.size());
}
