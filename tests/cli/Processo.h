#pragma once

#include <string>
#include <utility>
#include <vector>

// What a finished process left behind.
struct Execucao {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string saida;
    std::string erros;
};

// Runs the program with the arguments, the text as its standard input and the
// variables of `ambiente` added to an environment without locale settings.
// With `saidaEm` set, standard output goes to that file instead.
Execucao Executar(const std::string& programa, const std::vector<std::string>& argumentos,
                  const std::string& entrada = "",
                  const std::vector<std::pair<std::string, std::string>>& ambiente = {},
                  const std::string& saidaEm = "");
