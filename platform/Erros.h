#pragma once

#include <stdexcept>
#include <string>

// Every error a command can raise; its message is what the user reads.
class Erro : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A box or a field whose text is not a number.
class ErroConversao : public Erro {
public:
    using Erro::Erro;
};

// The diagnostic channel cannot be used ("I/O error 103").
class ErroES : public Erro {
public:
    explicit ErroES(int codigo);
    int Codigo() const { return codigo_; }

private:
    int codigo_;
};

// An invalid operation, a division by zero or an overflow during a computation.
class ErroPontoFlutuante : public Erro {
public:
    using Erro::Erro;
};

// A computation that cannot give a state (pressure or option out of range,
// singular system, ...).
class ErroCalculo : public Erro {
public:
    using Erro::Erro;
};

// The error box text: a message whose last character sorts after '.' gains a full stop.
std::string TextoCaixaErro(const std::string& mensagem);
