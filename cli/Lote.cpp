#include "cli/Lote.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include "calc/Calculo.h"
#include "calc/Csv.h"
#include "calc/Propriedades.h"
#include "calc/Unidades.h"
#include "cli/LeitorCsv.h"
#include "cli/Progresso.h"
#include "platform/Conversoes.h"
#include "platform/Diagnostico.h"
#include "platform/Erros.h"
#include "platform/Escrita.h"

namespace {

constexpr char SEPARADOR_AVISOS[] = "; ";
constexpr std::size_t TAMANHO_LEITURA = 64 * 1024;  // bytes per read
constexpr std::size_t LIMITE_SAIDA = 64 * 1024;     // bytes of output held before a write
constexpr std::size_t LINHAS_POR_BLOCO = 256;        // rows a thread takes at once
constexpr std::size_t BYTES_POR_BLOCO = 64 * 1024;   // field bytes of a block before it is handed over
constexpr std::size_t BYTES_POR_REGISTRO = 64;       // what a record costs beyond its fields, about
constexpr unsigned BLOCOS_POR_TAREFA = 4;            // blocks in flight per computing thread

static_assert(std::tuple_size_v<decltype(RegistroCsv::campos)> == COLUNAS_ENTRADA.size(),
              "a record keeps the input columns of the options");
static_assert(std::tuple_size_v<decltype(RegistroCsv::campos)> >= std::tuple_size_v<decltype(ColunasDoPar(Par::pt))>,
              "a record keeps the input columns of a pair");

std::size_t CamposDaEntrada(const OpcoesLote& opcoes)
{
    return opcoes.par ? ColunasDoPar(*opcoes.par).size() : COLUNAS_ENTRADA.size();
}

// Appends column names in the chosen units, as AcrescentarNomesCsv.
template <std::size_t N>
void AcrescentarNomes(std::string& linha, const std::array<std::string, N>& nomes)
{
    std::array<std::string_view, N> vistas;
    std::copy(nomes.begin(), nomes.end(), vistas.begin());
    AcrescentarNomesCsv(linha, vistas);
}

std::string NomesDaEntrada(const OpcoesLote& opcoes)
{
    std::string nomes;
    if (opcoes.par)
        AcrescentarNomes(nomes, ColunasDoPar(*opcoes.par, opcoes.unidades));
    else
        AcrescentarNomes(nomes, ColunasEntrada(opcoes.unidades));
    return nomes;
}

std::string Cabecalho(const OpcoesLote& opcoes)
{
    std::string linha = NomesDaEntrada(opcoes);
    AcrescentarNomes(linha, ColunasEstado(opcoes.unidades));
    if (opcoes.completo)
        AcrescentarNomes(linha, ColunasCompletas(opcoes.unidades));
    AcrescentarNomesCsv(linha, COLUNAS_FINAIS);
    return linha + '\n';
}

// The input or the output of the batch cannot be used.
class ErroEntradaSaida : public Erro {
public:
    using Erro::Erro;
};

bool EmBranco(std::string_view campo)
{
    return campo.find_first_not_of(" \t") == std::string_view::npos;
}

bool Numerico(std::string_view campo)
{
    try {
        TextoParaReal(campo, '.');
        return true;
    } catch (const Erro&) {
    }
    try {
        TextoParaInteiro(campo);
        return true;
    } catch (const Erro&) {
        return false;
    }
}

bool EhCabecalho(const RegistroCsv& registro, std::size_t campos)
{
    if (registro.excesso != RegistroCsv::Excesso::Nenhum || registro.numeroDeCampos != campos)
        return false;
    for (std::size_t i = 0; i < campos; ++i)
        if (EmBranco(registro.campos[i]) || Numerico(registro.campos[i]))
            return false;
    return true;
}

// A record that cannot be a row of the input fields.
void VerificarRegistro(const RegistroCsv& registro, const OpcoesLote& opcoes)
{
    switch (registro.excesso) {
    case RegistroCsv::Excesso::Campo:
        throw Erro("Campo com mais de " + std::to_string(LeitorCsv::LIMITE_CAMPO) + " bytes");
    case RegistroCsv::Excesso::Linha:
        throw Erro("Linha com mais de " + std::to_string(LeitorCsv::LIMITE_LINHA) + " bytes");
    case RegistroCsv::Excesso::Nenhum:
        break;
    }
    if (const std::size_t campos = CamposDaEntrada(opcoes); registro.numeroDeCampos != campos)
        throw Erro("Esperados " + std::to_string(campos) + " campos separados por vírgula (" +
                   NomesDaEntrada(opcoes) + "), lidos " + std::to_string(registro.numeroDeCampos));
}

// A field as the messages quote it: a NUL byte would end the message there,
// so it is shown as \0. A field with one is no number either way.
std::string Visivel(std::string_view campo)
{
    std::string texto;
    for (const char c : campo) {
        if (c == '\0')
            texto += "\\0";
        else
            texto += c;
    }
    return texto;
}

void Juntar(std::string& texto, std::string_view parte)
{
    if (parte.empty())
        return;
    if (!texto.empty())
        texto += SEPARADOR_AVISOS;
    texto += parte;
}

struct DiagnosticosDaLinha {
    std::size_t linha;                // index of the row in its block
    std::vector<std::string> textos;  // held back while it was computed
};

// Rows that travel together from the reader through a computing thread to the writer.
struct Bloco {
    std::vector<RegistroCsv> registros;
    std::size_t linhas = 0;  // rows, also once the records are gone
    uint64_t bytes = 0;      // input bytes read when the block was handed over
    std::string saida;       // its result rows
    std::vector<DiagnosticosDaLinha> diagnosticos;  // only rows that have some
    uint64_t falhas = 0;
    uint64_t avisos = 0;
    bool calculado = false;
};

// The request of a row, from its fields.
Pedido LerPedidoDaLinha(const OpcoesLote& opcoes, const std::string_view* textos)
{
    const ModoCalculo modo = opcoes.exato ? ModoCalculo::exato : ModoCalculo::padrao;
    if (opcoes.par)
        return LerPedidoNasUnidades(*opcoes.par, textos[0], textos[1], '.', opcoes.unidades, modo, opcoes.completo);
    return LerPedidoOpcaoNasUnidades(textos[0], textos[1], textos[2], '.', opcoes.unidades, modo, opcoes.completo);
}

// One result row. Diagnostic lines are held back, not written: the writer
// writes them in row order.
void CalcularLinha(Bloco& bloco, std::size_t indice, const OpcoesLote& opcoes)
{
    const RegistroCsv& registro = bloco.registros[indice];
    std::string& saida = bloco.saida;
    const std::size_t campos = CamposDaEntrada(opcoes);
    std::string_view textos[COLUNAS_ENTRADA.size()];
    std::string copias[COLUNAS_ENTRADA.size()];
    for (std::size_t i = 0; i < campos; ++i) {
        if (i > 0)
            saida += ',';
        AcrescentarCampoCsv(saida, registro.campos[i]);
        textos[i] = registro.campos[i];
        if (textos[i].find('\0') != std::string_view::npos) {
            copias[i] = Visivel(textos[i]);
            textos[i] = copias[i];
        }
    }

    ColetaDiagnostico coleta;
    std::optional<Pedido> pedido;
    std::optional<Resposta> resposta;
    std::string erro;
    {
        RetencaoDiagnostico retencao;
        try {
            VerificarRegistro(registro, opcoes);
            pedido = LerPedidoDaLinha(opcoes, textos);
            resposta = Calcular(*pedido);
        } catch (const std::exception& falha) {
            erro = TextoCaixaErro(MensagemNasUnidades(falha.what(), opcoes.unidades));
        }
    }
    bool falhou = !resposta;
    const bool confiavel = resposta && !resposta->estado.naoConvergiu && !resposta->estado.foraDaFaixa;
    if (opcoes.estrito && resposta && !confiavel) {
        falhou = true;
        erro = TextoCaixaErro(MensagemNasUnidades(TextoDosAvisos(resposta->estado, SEPARADOR_AVISOS), opcoes.unidades));
    }

    // The diagnostic lines, then what qualifies the answer; a failed row
    // still names the caps its input met.
    std::string aviso;
    for (const std::string& linha : coleta.linhas)
        Juntar(aviso, linha);
    if (resposta && !falhou) {
        Juntar(aviso, MensagemNasUnidades(TextoDaResposta(*resposta, SEPARADOR_AVISOS), opcoes.unidades));
    } else if (pedido) {
        if (pedido->pressaoLimitada)
            Juntar(aviso, MensagemNasUnidades(AVISO_PRESSAO_LIMITADA, opcoes.unidades));
        if (pedido->temperaturaLimitada)
            Juntar(aviso, MensagemNasUnidades(AVISO_TEMPERATURA_LIMITADA, opcoes.unidades));
    }

    const bool naJanela = SaoAsDaJanela(opcoes.unidades);
    if (falhou)
        AcrescentarEstadoVazioCsv(saida);
    else if (naJanela)
        AcrescentarEstadoCsv(saida, resposta->estado);
    else
        AcrescentarEstadoCsv(saida, EstadoNasUnidades(resposta->estado, opcoes.unidades));
    if (opcoes.completo) {
        if (falhou)
            AcrescentarCompletasVaziasCsv(saida);
        else if (naJanela)
            AcrescentarCompletasCsv(saida, resposta->completas);
        else
            AcrescentarCompletasCsv(saida, CompletasNasUnidades(resposta->completas, opcoes.unidades));
    }
    saida += ',';
    AcrescentarCampoCsv(saida, aviso);
    saida += ',';
    AcrescentarCampoCsv(saida, erro);
    saida += '\n';

    if (falhou)
        ++bloco.falhas;
    else if (!confiavel)
        ++bloco.avisos;
    if (!coleta.linhas.empty())
        bloco.diagnosticos.push_back({indice, std::move(coleta.linhas)});
}

void CalcularBloco(Bloco& bloco, const OpcoesLote& opcoes)
{
    for (std::size_t i = 0; i < bloco.registros.size(); ++i)
        CalcularLinha(bloco, i, opcoes);
    bloco.registros = {};
}

// Writes blocks in order: each row's diagnostic lines to the channel, the
// rows through `escrever`; one thread only.
class Escritor {
public:
    Escritor(const EscritaLote& escrever, Progresso* progresso, const OpcoesLote& opcoes)
        : escrever_(escrever), progresso_(progresso), pendente_(Cabecalho(opcoes))
    {
    }

    void Escrever(const Bloco& bloco)
    {
        auto diagnosticos = bloco.diagnosticos.begin();
        for (std::size_t i = 0; i < bloco.linhas; ++i) {
            if (diagnosticos != bloco.diagnosticos.end() && diagnosticos->linha == i) {
                for (const std::string& texto : diagnosticos->textos) {
                    EscreverLinhaDiagnostico(texto);
                    if (progresso_ != nullptr)
                        progresso_->LinhaDiagnostico(texto.size());
                }
                DescarregarCanalDiagnostico();
                ++diagnosticos;
            }
            ++resumo_.linhas;
            if (progresso_ != nullptr)
                progresso_->Atualizar(resumo_.linhas, bloco.bytes);
        }
        resumo_.falhas += bloco.falhas;
        resumo_.avisos += bloco.avisos;
        pendente_ += bloco.saida;
        if (pendente_.size() >= LIMITE_SAIDA)
            Descarregar();
    }

    bool TemPendente() const { return !pendente_.empty(); }

    void Descarregar()
    {
        if (pendente_.empty())
            return;
        escrever_(pendente_);
        pendente_.clear();
    }

    const ResumoLote& Resumo() const { return resumo_; }

private:
    const EscritaLote& escrever_;
    Progresso* progresso_;
    std::string pendente_;
    ResumoLote resumo_;
};

// Computing threads and the writer thread around a bounded queue of blocks:
// the reader waits while the queue is full, so memory stays flat.
class Esteira {
public:
    Esteira(const OpcoesLote& opcoes, Escritor& escritor)
        : opcoes_(opcoes), escritor_(escritor),
          limite_(static_cast<std::size_t>(opcoes.tarefas) * BLOCOS_POR_TAREFA)
    {
        try {
            escritora_ = std::thread(&Esteira::Escrever, this);
            for (unsigned i = 0; i < opcoes.tarefas; ++i)
                calculadoras_.emplace_back(&Esteira::Calcular, this);
        } catch (...) {
            Parar();
            throw;
        }
    }
    ~Esteira() { Parar(); }
    Esteira(const Esteira&) = delete;
    Esteira& operator=(const Esteira&) = delete;

    // Queues a block, once there is room; after a failure of the writer the
    // block is dropped (Concluir reports the failure).
    void Entregar(std::unique_ptr<Bloco> bloco)
    {
        std::unique_lock<std::mutex> trava(mutex_);
        espaco_.wait(trava, [&] { return blocos_.size() < limite_ || erro_; });
        if (erro_)
            return;
        blocos_.push_back(std::move(bloco));
        trabalho_.notify_one();
    }

    bool Falhou()
    {
        const std::lock_guard<std::mutex> trava(mutex_);
        return erro_ != nullptr;
    }

    // End of input: waits until every block is written and raises the writer's error.
    void Concluir()
    {
        {
            const std::lock_guard<std::mutex> trava(mutex_);
            fim_ = true;
        }
        trabalho_.notify_all();
        escrita_.notify_all();
        Juntar();
        if (erro_)
            std::rethrow_exception(erro_);
    }

private:
    void Parar()
    {
        {
            const std::lock_guard<std::mutex> trava(mutex_);
            fim_ = true;
            abortar_ = true;
        }
        trabalho_.notify_all();
        escrita_.notify_all();
        espaco_.notify_all();
        Juntar();
    }

    void Juntar()
    {
        for (std::thread& calculadora : calculadoras_)
            if (calculadora.joinable())
                calculadora.join();
        if (escritora_.joinable())
            escritora_.join();
    }

    void Calcular()
    {
        std::unique_lock<std::mutex> trava(mutex_);
        for (;;) {
            trabalho_.wait(trava, [&] { return abortar_ || fim_ || proximo_ < blocos_.size(); });
            if (abortar_ || proximo_ >= blocos_.size())
                return;
            Bloco& bloco = *blocos_[proximo_++];
            trava.unlock();
            CalcularBloco(bloco, opcoes_);
            trava.lock();
            bloco.calculado = true;
            escrita_.notify_one();
        }
    }

    void Escrever()
    {
        try {
            std::unique_lock<std::mutex> trava(mutex_);
            for (;;) {
                if (!blocos_.empty() && blocos_.front()->calculado) {
                    const std::unique_ptr<Bloco> bloco = std::move(blocos_.front());
                    blocos_.pop_front();
                    --proximo_;
                    trava.unlock();
                    espaco_.notify_one();
                    escritor_.Escrever(*bloco);
                    trava.lock();
                    continue;
                }
                if (abortar_)
                    return;
                if (escritor_.TemPendente()) {
                    // Nothing more to write for now: hand over what is held.
                    trava.unlock();
                    escritor_.Descarregar();
                    trava.lock();
                    continue;
                }
                if (fim_ && blocos_.empty())
                    return;
                escrita_.wait(trava);
            }
        } catch (...) {
            {
                const std::lock_guard<std::mutex> trava(mutex_);
                erro_ = std::current_exception();
                abortar_ = true;
            }
            trabalho_.notify_all();
            espaco_.notify_all();
        }
    }

    const OpcoesLote opcoes_;
    Escritor& escritor_;
    const std::size_t limite_;  // blocks queued, computed or not, before the reader waits

    std::mutex mutex_;
    std::condition_variable trabalho_;  // a block to compute, or the end
    std::condition_variable escrita_;   // a block computed, or the end
    std::condition_variable espaco_;    // room in the queue, or a failure
    std::deque<std::unique_ptr<Bloco>> blocos_;  // in input order, not yet written
    std::size_t proximo_ = 0;                    // index of the first block no thread has taken
    bool fim_ = false;
    bool abortar_ = false;
    std::exception_ptr erro_;

    std::thread escritora_;
    std::vector<std::thread> calculadoras_;
};

void Relatar(const std::string& mensagem)
{
    DescarregarCanalDiagnostico();
    std::fprintf(stderr, "aquatab-cli: %s\n", mensagem.c_str());
    std::fflush(stderr);
}

}  // namespace

StatusSaida ResumoLote::Status() const
{
    if (falhas > 0)
        return StatusSaida::ErroDeCalculo;
    if (avisos > 0)
        return StatusSaida::Aviso;
    return StatusSaida::Calculado;
}

ResumoLote ProcessarLote(const LeituraLote& ler, const EscritaLote& escrever, const OpcoesLote& opcoes,
                         Progresso* progresso)
{
    Escritor escritor(escrever, progresso, opcoes);
    std::optional<Esteira> esteira;
    if (opcoes.tarefas > 1)
        esteira.emplace(opcoes, escritor);

    uint64_t bytes = 0;
    auto bloco = std::make_unique<Bloco>();
    std::size_t tamanhoBloco = 0;
    auto entregar = [&] {
        if (bloco->registros.empty())
            return;
        bloco->linhas = bloco->registros.size();
        bloco->bytes = bytes;
        if (esteira) {
            esteira->Entregar(std::move(bloco));
        } else {
            CalcularBloco(*bloco, opcoes);
            escritor.Escrever(*bloco);
        }
        bloco = std::make_unique<Bloco>();
        tamanhoBloco = 0;
    };

    bool primeiro = true;
    LeitorCsv leitor([&](RegistroCsv& registro) {
        if (registro.excesso == RegistroCsv::Excesso::Nenhum && registro.numeroDeCampos == 1 &&
            EmBranco(registro.campos[0]))
            return;
        if (primeiro) {
            primeiro = false;
            if (EhCabecalho(registro, CamposDaEntrada(opcoes)))
                return;
        }
        tamanhoBloco += BYTES_POR_REGISTRO;
        for (const std::string& campo : registro.campos)
            tamanhoBloco += campo.size();
        bloco->registros.push_back(std::move(registro));
        if (bloco->registros.size() >= LINHAS_POR_BLOCO || tamanhoBloco >= BYTES_POR_BLOCO)
            entregar();
    });

    std::vector<char> buffer(TAMANHO_LEITURA);
    for (;;) {
        // On one thread the output is handed over before every read, so that
        // a reader on a pipe gets each result as soon as this one waits.
        if (!esteira)
            escritor.Descarregar();
        else if (esteira->Falhou())
            break;
        // Asked to stop: no more input; the rows read are written whole.
        if (SinalDeParada() != 0)
            break;
        const std::size_t lidos = ler(buffer.data(), buffer.size());
        if (lidos == 0)
            break;
        bytes += lidos;
        leitor.Alimentar(std::string_view(buffer.data(), lidos));
        entregar();
    }
    // A row cut by a stop is no row of the input.
    if (SinalDeParada() == 0)
        leitor.Concluir();
    entregar();
    if (esteira)
        esteira->Concluir();
    else
        escritor.Descarregar();
    return escritor.Resumo();
}

unsigned TarefasDisponiveis()
{
    cpu_set_t nucleos;
    CPU_ZERO(&nucleos);
    if (::sched_getaffinity(0, sizeof nucleos, &nucleos) == 0 && CPU_COUNT(&nucleos) > 0)
        return static_cast<unsigned>(CPU_COUNT(&nucleos));
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

StatusSaida ExecutarLote(const char* arquivo, const OpcoesLote& opcoes)
{
    const bool padrao = arquivo == nullptr || std::strcmp(arquivo, "-") == 0;
    const std::string nome = padrao ? std::string("entrada padrão") : std::string("'").append(arquivo).append("'");
    int descritor = STDIN_FILENO;
    if (!padrao) {
        descritor = ::open(arquivo, O_RDONLY | O_CLOEXEC);
        if (descritor < 0) {
            Relatar("não foi possível abrir " + nome + ": " + std::strerror(errno));
            return StatusSaida::ErroDeUso;
        }
    }
    struct Fechar {
        int descritor;
        bool fechar;
        ~Fechar()
        {
            if (fechar)
                ::close(descritor);
        }
    } fechar{descritor, !padrao};

    struct stat info;
    if (::fstat(descritor, &info) != 0) {
        Relatar("não foi possível ler " + nome + ": " + std::strerror(errno));
        return StatusSaida::ErroDeUso;
    }
    if (S_ISDIR(info.st_mode)) {
        Relatar("não foi possível ler " + nome + ": " + std::strerror(EISDIR));
        return StatusSaida::ErroDeUso;
    }

    // The rows themselves show the progress when they go to the terminal.
    std::optional<Progresso> progresso;
    if (::isatty(STDERR_FILENO) && !::isatty(STDOUT_FILENO))
        progresso.emplace(STDERR_FILENO, S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0);

    const LeituraLote ler = [&](char* buffer, std::size_t capacidade) -> std::size_t {
        for (;;) {
            const ssize_t lidos = ::read(descritor, buffer, capacidade);
            if (lidos >= 0)
                return static_cast<std::size_t>(lidos);
            if (errno != EINTR)
                throw ErroEntradaSaida("erro ao ler " + nome + ": " + std::strerror(errno));
            if (SinalDeParada() != 0)
                return 0;
        }
    };
    const EscritaLote escrever = [](std::string_view texto) {
        if (!EscreverTudo(STDOUT_FILENO, texto))
            throw ErroEntradaSaida(std::string("erro ao escrever a saída: ") + std::strerror(errno));
    };

    // A signal to end stops the batch in order: what it has written is the
    // start of its whole output, ending at a line end; then the process ends
    // by that signal.
    AdiarSinaisDeTermino();
    StatusSaida status = StatusSaida::ErroDeUso;
    std::string falha;
    try {
        status = ProcessarLote(ler, escrever, opcoes, progresso ? &*progresso : nullptr).Status();
    } catch (const std::exception& erro) {
        falha = erro.what();
    }
    if (progresso)
        progresso->Encerrar();
    if (const int sinal = SinalDeParada(); sinal != 0)
        TerminarPeloSinal(sinal);
    if (!falha.empty()) {
        Relatar(falha);
        return StatusSaida::ErroDeUso;
    }
    DescarregarCanalDiagnostico();
    return status;
}
