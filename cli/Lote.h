#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Diagnostico.h"

class Progresso;

// The batch form: CSV rows opcao,pressao_bar,valor ('.' as decimal point) in,
// one result row out for each, in order. A first row with no numeric field is
// a header and blank lines are skipped; a UTF-8 byte order mark at the start
// is dropped. Fields are taken as they stand, blanks included. A row that
// fails keeps its input columns, gets empty number columns and its message in
// `erro`; the diagnostic lines of a row are joined by "; " in `aviso`.
class ProcessadorLote {
public:
    explicit ProcessadorLote(Progresso* progresso = nullptr);
    ~ProcessadorLote();
    ProcessadorLote(const ProcessadorLote&) = delete;
    ProcessadorLote& operator=(const ProcessadorLote&) = delete;

    // Parses the next piece of input; each row it completes is computed and
    // its result row appended to Saida().
    void Alimentar(std::string_view pedaco);

    // End of input: a last row without a line end is computed too.
    void Concluir();

    // Output not yet taken, beginning with the header row; the caller writes
    // it out and clears it.
    std::string& Saida() { return saida_; }

    uint64_t Linhas() const { return linhas_; }  // data rows met
    uint64_t Falhas() const { return falhas_; }  // rows that got an error

private:
    struct Leitor;

    static void FimDeCampo(void* dados, std::size_t tamanho, void* contexto);
    static void FimDeRegistro(int terminador, void* contexto);

    void Campo(std::string_view campo);
    void Registro();
    void Calcular();
    void Analisar(std::string_view pedaco);
    void RelancarPendente();

    // The diagnostic lines of the row being computed go into aviso_.
    class Escuta : public EscutaDiagnostico {
    public:
        explicit Escuta(ProcessadorLote& lote) : lote_(lote) {}
        void Linha(std::string_view linha) override;

    private:
        ProcessadorLote& lote_;
    };

    std::unique_ptr<Leitor> leitor_;
    Escuta escuta_{*this};
    Progresso* progresso_;
    std::string campos_[3];
    std::size_t numeroDeCampos_ = 0;
    bool primeiroRegistro_ = true;
    bool algumCampoNumerico_ = false;
    std::string marcaInicial_;  // first bytes, until the byte order mark is ruled out
    bool marcaVerificada_ = false;
    std::string saida_;
    std::string aviso_;
    uint64_t linhas_ = 0;
    uint64_t falhas_ = 0;
    uint64_t bytes_ = 0;
    std::exception_ptr pendente_;  // raised inside a parser callback
};

// Runs the batch over `arquivo` (standard input for nullptr or "-") to the
// standard output, with progress on a terminal's standard error. Returns the
// exit status: 0 every row computed, 1 some row failed, 2 the input cannot be
// read or the output cannot be written.
int ExecutarLote(const char* arquivo);
