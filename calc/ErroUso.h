#pragma once

#include "platform/Erros.h"

// Wrong usage of a command (an unknown option or pair, a bad list, a table
// too large): the command line exits 2 on it.
class ErroUso : public Erro {
public:
    using Erro::Erro;
};
