#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include <optional>

#include "calc/Calculo.h"
#include "calc/Unidades.h"
#include "cli/Status.h"

class Progresso;

// The batch form: CSV records opcao,pressao_bar,valor ('.' as decimal point)
// in, or the two inputs of a pair, one result row out for each, in input
// order, whatever the number of threads. Blank lines are skipped; a first
// record is a header when it has exactly the number of input fields, none
// blank and none a number. A row that fails keeps its input columns, gets
// empty number columns and its message in `erro`. `aviso` holds the row's
// diagnostic lines, then its warnings of trust, then the caps applied to its
// input, then the note on extrapolated transport properties, joined by "; ".
struct OpcoesLote {
    unsigned tarefas = 1;    // threads that compute rows; 1 computes on the caller's thread
    bool estrito = false;    // a row with a warning of trust fails, the warning in `erro`
    std::optional<Par> par = std::nullopt;  // rows of the pair's two inputs instead of opcao,pressao_bar,valor
    bool completo = false;   // the COLUNAS_COMPLETAS after regiao
    bool exato = false;      // solved to machine precision (calc/Exato.h)
    Unidades unidades = {};  // of the input and output columns, and of the limits the messages name
};

struct ResumoLote {
    uint64_t linhas = 0;  // data rows met
    uint64_t falhas = 0;  // rows that got an error
    uint64_t avisos = 0;  // rows computed that carry a warning of trust

    // 1 when a row failed, else 3 when a row carries a warning, else 0.
    StatusSaida Status() const;
};

// Puts the next bytes of input into `buffer` and returns how many, 0 at the
// end; raises when the input cannot be read.
using LeituraLote = std::function<std::size_t(char* buffer, std::size_t capacidade)>;

// Takes the next piece of output; raises when it cannot be written.
using EscritaLote = std::function<void(std::string_view texto)>;

// Runs the batch from `ler` to `escrever`, streaming with flat memory: rows
// go in blocks through a bounded queue to the computing threads and are
// written in order by one writer, which also writes each row's diagnostic
// lines to the diagnostic channel, in row order, and writes the channel out
// after every row that has some. Output is handed over whenever the writer
// has nothing more to do, so a reader on a pipe gets each row as soon as it
// is computed. Errors of `ler` and `escrever` are raised once every thread
// has stopped. When the process is asked to stop (SinalDeParada), it reads no
// more, and writes the whole rows read before: the start of its output.
ResumoLote ProcessarLote(const LeituraLote& ler, const EscritaLote& escrever, const OpcoesLote& opcoes,
                         Progresso* progresso = nullptr);

// Cores this process may run on (at least 1).
unsigned TarefasDisponiveis();

// Runs the batch over `arquivo` (standard input for nullptr or "-") to the
// standard output, with progress on a terminal's standard error.
StatusSaida ExecutarLote(const char* arquivo, const OpcoesLote& opcoes);
