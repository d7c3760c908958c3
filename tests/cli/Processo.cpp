#include "Processo.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

void Exigir(bool condicao, const char* oque)
{
    if (!condicao)
        throw std::runtime_error(std::string(oque) + ": " + std::strerror(errno));
}

}  // namespace

Execucao Executar(const std::string& programa, const std::vector<std::string>& argumentos,
                  const std::string& entrada,
                  const std::vector<std::pair<std::string, std::string>>& ambiente,
                  const std::string& saidaEm)
{
    // The input goes through an unlinked temporary file: no writer to keep alive.
    FILE* arquivoEntrada = std::tmpfile();
    Exigir(arquivoEntrada != nullptr, "tmpfile");
    std::fwrite(entrada.data(), 1, entrada.size(), arquivoEntrada);
    std::fflush(arquivoEntrada);
    std::rewind(arquivoEntrada);

    int saida[2], erros[2];
    Exigir(::pipe(saida) == 0 && ::pipe(erros) == 0, "pipe");

    std::vector<std::string> variaveis;
    for (char** v = environ; *v != nullptr; ++v) {
        const std::string variavel = *v;
        if (variavel.starts_with("LC_") || variavel.starts_with("LANG=") || variavel.starts_with("LANGUAGE="))
            continue;
        variaveis.push_back(variavel);
    }
    for (const auto& [nome, valor] : ambiente)
        variaveis.push_back(nome + "=" + valor);
    std::vector<char*> env;
    for (auto& v : variaveis)
        env.push_back(v.data());
    env.push_back(nullptr);
    std::vector<std::string> copia{programa};
    copia.insert(copia.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> argv;
    for (auto& a : copia)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t filho = ::fork();
    Exigir(filho >= 0, "fork");
    if (filho == 0) {
        ::dup2(::fileno(arquivoEntrada), STDIN_FILENO);
        if (saidaEm.empty()) {
            ::dup2(saida[1], STDOUT_FILENO);
        } else {
            const int destino = ::open(saidaEm.c_str(), O_WRONLY);
            ::dup2(destino, STDOUT_FILENO);
        }
        ::dup2(erros[1], STDERR_FILENO);
        ::close(saida[0]);
        ::close(saida[1]);
        ::close(erros[0]);
        ::close(erros[1]);
        ::execve(argv[0], argv.data(), env.data());
        ::_exit(127);
    }
    ::close(saida[1]);
    ::close(erros[1]);
    std::fclose(arquivoEntrada);

    Execucao execucao;
    pollfd fontes[2] = {{saida[0], POLLIN, 0}, {erros[0], POLLIN, 0}};
    std::string* destinos[2] = {&execucao.saida, &execucao.erros};
    int abertas = 2;
    while (abertas > 0) {
        if (::poll(fontes, 2, -1) < 0) {
            Exigir(errno == EINTR, "poll");
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (fontes[i].fd < 0 || fontes[i].revents == 0)
                continue;
            char bloco[4096];
            const ssize_t n = ::read(fontes[i].fd, bloco, sizeof bloco);
            if (n > 0) {
                destinos[i]->append(bloco, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fontes[i].fd);
                fontes[i].fd = -1;
                --abertas;
            }
        }
    }
    int estado = 0;
    Exigir(::waitpid(filho, &estado, 0) == filho, "waitpid");
    execucao.status = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    return execucao;
}
