#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Progress line of a long batch on a terminal. It appears once the batch has
// run for a second and is redrawn at most five times a second, with the cursor
// left at its start, so that a diagnostic line written meanwhile replaces it.
class Progresso {
public:
    using Relogio = std::function<double()>;  // seconds on a monotonic clock

    // totalBytes: size of the input, 0 when unknown (no percentage shown).
    Progresso(int descritor, uint64_t totalBytes, Relogio relogio = RelogioMonotonico);

    // Called after every row with the rows done and the input bytes read.
    void Atualizar(uint64_t linhas, uint64_t bytes);

    // A diagnostic line of `comprimento` characters and its line end have just
    // been written to the same terminal, over the progress line.
    void LinhaDiagnostico(std::size_t comprimento);

    // Erases the progress line if it is shown.
    void Encerrar();

    bool Visivel() const { return visivel_; }

    static double RelogioMonotonico();

private:
    void Escrever(const std::string& texto) const;

    int descritor_;
    uint64_t totalBytes_;
    Relogio relogio_;
    double inicio_;
    double ultimoDesenho_ = 0.0;
    bool desenhado_ = false;
    bool visivel_ = false;
    std::size_t comprimento_ = 0;  // characters of the line shown
};
