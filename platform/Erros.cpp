#include "platform/Erros.h"

ErroES::ErroES(int codigo) : Erro("I/O error " + std::to_string(codigo)), codigo_(codigo) {}

std::string TextoCaixaErro(const std::string& mensagem)
{
    if (!mensagem.empty() && static_cast<unsigned char>(mensagem.back()) > '.')
        return mensagem + '.';
    return mensagem;
}
