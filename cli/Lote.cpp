#include "cli/Lote.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <optional>
#include <vector>

#include <csv.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "calc/Calculo.h"
#include "calc/Csv.h"
#include "cli/Progresso.h"
#include "platform/Conversoes.h"
#include "platform/Diagnostico.h"
#include "platform/Erros.h"

namespace {

std::string Cabecalho()
{
    std::string linha;
    AcrescentarNomesCsv(linha, COLUNAS_ENTRADA);
    AcrescentarNomesCsv(linha, COLUNAS_ESTADO);
    AcrescentarNomesCsv(linha, COLUNAS_FINAIS);
    return linha + '\n';
}
constexpr char SEPARADOR_AVISOS[] = "; ";
constexpr std::string_view MARCA_DE_ORDEM = "\xEF\xBB\xBF";  // UTF-8 byte order mark
constexpr std::size_t CAMPOS_ESPERADOS = 3;
constexpr std::size_t TAMANHO_LEITURA = 64 * 1024;  // bytes per read
constexpr std::size_t LIMITE_SAIDA = 64 * 1024;     // bytes of output held before a write
constexpr int FALHA_DE_USO = 2;                     // exit status: input or output unusable

// Fields keep their blanks: the number conversions have their own rules for them.
int NenhumEspaco(unsigned char)
{
    return 0;
}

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
        return false;
    }
}

class ErroCampos : public Erro {
public:
    explicit ErroCampos(std::size_t lidos)
        : Erro("Esperados 3 campos (opcao,pressao_bar,valor), lidos " + std::to_string(lidos))
    {
    }
};

std::string Juntar(std::initializer_list<std::string_view> partes)
{
    std::string texto;
    for (const std::string_view parte : partes)
        texto += parte;
    return texto;
}

void Relatar(const std::string& mensagem)
{
    DescarregarCanalDiagnostico();
    std::fprintf(stderr, "aquatab-cli: %s\n", mensagem.c_str());
    std::fflush(stderr);
}

// Writes the whole text and clears it; false with errno set when the output refuses it.
bool EscreverTudo(int descritor, std::string& texto)
{
    std::size_t escrito = 0;
    while (escrito < texto.size()) {
        const ssize_t n = ::write(descritor, texto.data() + escrito, texto.size() - escrito);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        escrito += static_cast<std::size_t>(n);
    }
    texto.clear();
    return true;
}

}  // namespace

struct ProcessadorLote::Leitor {
    Leitor()
    {
        if (csv_init(&parser, 0) != 0)
            throw std::bad_alloc();
        csv_set_space_func(&parser, NenhumEspaco);
    }
    ~Leitor() { csv_free(&parser); }

    csv_parser parser;
};

ProcessadorLote::ProcessadorLote(Progresso* progresso)
    : leitor_(std::make_unique<Leitor>()), progresso_(progresso), saida_(Cabecalho())
{
}

ProcessadorLote::~ProcessadorLote() = default;

void ProcessadorLote::Alimentar(std::string_view pedaco)
{
    bytes_ += pedaco.size();
    if (!marcaVerificada_) {
        const std::size_t falta = MARCA_DE_ORDEM.size() - marcaInicial_.size();
        marcaInicial_.append(pedaco.substr(0, falta));
        pedaco.remove_prefix(std::min(falta, pedaco.size()));
        if (!MARCA_DE_ORDEM.starts_with(marcaInicial_)) {
            marcaVerificada_ = true;
            Analisar(marcaInicial_);
        } else if (marcaInicial_.size() == MARCA_DE_ORDEM.size()) {
            marcaVerificada_ = true;
        } else {
            return;
        }
    }
    Analisar(pedaco);
}

void ProcessadorLote::Concluir()
{
    if (!marcaVerificada_) {
        marcaVerificada_ = true;
        Analisar(marcaInicial_);
    }
    csv_fini(&leitor_->parser, &ProcessadorLote::FimDeCampo, &ProcessadorLote::FimDeRegistro, this);
    RelancarPendente();
}

void ProcessadorLote::Analisar(std::string_view pedaco)
{
    const std::size_t lidos = csv_parse(&leitor_->parser, pedaco.data(), pedaco.size(),
                                        &ProcessadorLote::FimDeCampo,
                                        &ProcessadorLote::FimDeRegistro, this);
    RelancarPendente();
    if (lidos != pedaco.size())
        throw std::bad_alloc();  // the only failure of the lenient parser: a field beyond memory
}

void ProcessadorLote::RelancarPendente()
{
    if (pendente_) {
        const std::exception_ptr erro = pendente_;
        pendente_ = nullptr;
        std::rethrow_exception(erro);
    }
}

// The parser is C: nothing may unwind through it, so a failure waits in pendente_.
void ProcessadorLote::FimDeCampo(void* dados, std::size_t tamanho, void* contexto)
{
    auto* lote = static_cast<ProcessadorLote*>(contexto);
    if (lote->pendente_)
        return;
    try {
        lote->Campo(std::string_view(static_cast<const char*>(dados), tamanho));
    } catch (...) {
        lote->pendente_ = std::current_exception();
    }
}

void ProcessadorLote::FimDeRegistro(int, void* contexto)
{
    auto* lote = static_cast<ProcessadorLote*>(contexto);
    if (lote->pendente_)
        return;
    try {
        lote->Registro();
    } catch (...) {
        lote->pendente_ = std::current_exception();
    }
}

void ProcessadorLote::Escuta::Linha(std::string_view linha)
{
    if (!lote_.aviso_.empty())
        lote_.aviso_ += SEPARADOR_AVISOS;
    lote_.aviso_ += linha;
    if (lote_.progresso_ != nullptr)
        lote_.progresso_->LinhaDiagnostico(linha.size());
}

void ProcessadorLote::Campo(std::string_view campo)
{
    if (numeroDeCampos_ < CAMPOS_ESPERADOS)
        campos_[numeroDeCampos_].assign(campo);
    ++numeroDeCampos_;
    if (primeiroRegistro_ && !algumCampoNumerico_ && Numerico(campo))
        algumCampoNumerico_ = true;
}

void ProcessadorLote::Registro()
{
    const std::size_t campos = numeroDeCampos_;
    numeroDeCampos_ = 0;
    if (campos == 1 && EmBranco(campos_[0]))
        return;
    if (primeiroRegistro_) {
        primeiroRegistro_ = false;
        if (!algumCampoNumerico_)
            return;
    }
    ++linhas_;

    for (std::size_t i = 0; i < CAMPOS_ESPERADOS; ++i) {
        if (i > 0)
            saida_ += ',';
        if (i < campos)
            AcrescentarCampoCsv(saida_, campos_[i]);
    }
    aviso_.clear();
    try {
        if (campos != CAMPOS_ESPERADOS)
            throw ErroCampos(campos);
        const EstadoJanela estado =
            CalcularEstadoJanelaReentrante(LerTextosOpcao(campos_[0], campos_[1], campos_[2], '.'));
        AcrescentarEstadoCsv(saida_, estado);
        saida_ += ',';
        AcrescentarCampoCsv(saida_, aviso_);
        saida_ += ',';
    } catch (const std::exception& erro) {
        ++falhas_;
        AcrescentarEstadoVazioCsv(saida_);
        saida_ += ',';
        AcrescentarCampoCsv(saida_, aviso_);
        saida_ += ',';
        AcrescentarCampoCsv(saida_, TextoCaixaErro(erro.what()));
    }
    saida_ += '\n';

    if (!aviso_.empty())
        DescarregarCanalDiagnostico();
    if (progresso_ != nullptr)
        progresso_->Atualizar(linhas_, bytes_);
}

int ExecutarLote(const char* arquivo)
{
    const bool padrao = arquivo == nullptr || std::strcmp(arquivo, "-") == 0;
    const std::string nome = padrao ? std::string("entrada padrão") : Juntar({"'", arquivo, "'"});
    int descritor = STDIN_FILENO;
    if (!padrao) {
        descritor = ::open(arquivo, O_RDONLY | O_CLOEXEC);
        if (descritor < 0) {
            Relatar(Juntar({"não foi possível abrir ", nome, ": ", std::strerror(errno)}));
            return FALHA_DE_USO;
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
        Relatar(Juntar({"não foi possível ler ", nome, ": ", std::strerror(errno)}));
        return FALHA_DE_USO;
    }
    if (S_ISDIR(info.st_mode)) {
        Relatar(Juntar({"não foi possível ler ", nome, ": ", std::strerror(EISDIR)}));
        return FALHA_DE_USO;
    }

    // The rows themselves show the progress when they go to the terminal.
    std::optional<Progresso> progresso;
    if (::isatty(STDERR_FILENO) && !::isatty(STDOUT_FILENO))
        progresso.emplace(STDERR_FILENO, S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0);
    auto relatarFalha = [&](const std::string& mensagem) {
        if (progresso)
            progresso->Encerrar();
        Relatar(mensagem);
        return FALHA_DE_USO;
    };

    try {
        ProcessadorLote lote(progresso ? &*progresso : nullptr);
        std::vector<char> buffer(TAMANHO_LEITURA);
        for (;;) {
            // Written before every read, so that a reader on a pipe gets each
            // result as soon as the writer waits for it.
            if (!EscreverTudo(STDOUT_FILENO, lote.Saida()))
                return relatarFalha(Juntar({"erro ao escrever a saída: ", std::strerror(errno)}));
            const ssize_t lidos = ::read(descritor, buffer.data(), buffer.size());
            if (lidos < 0 && errno == EINTR)
                continue;
            if (lidos < 0)
                return relatarFalha(Juntar({"erro ao ler ", nome, ": ", std::strerror(errno)}));
            if (lidos == 0)
                break;
            lote.Alimentar(std::string_view(buffer.data(), static_cast<std::size_t>(lidos)));
            if (lote.Saida().size() >= LIMITE_SAIDA && !EscreverTudo(STDOUT_FILENO, lote.Saida()))
                return relatarFalha(Juntar({"erro ao escrever a saída: ", std::strerror(errno)}));
        }
        lote.Concluir();
        if (!EscreverTudo(STDOUT_FILENO, lote.Saida()))
            return relatarFalha(Juntar({"erro ao escrever a saída: ", std::strerror(errno)}));
        if (progresso)
            progresso->Encerrar();
        DescarregarCanalDiagnostico();
        return lote.Falhas() == 0 ? 0 : 1;
    } catch (const std::exception& erro) {
        return relatarFalha(erro.what());
    }
}
