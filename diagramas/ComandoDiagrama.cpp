#include "diagramas/ComandoDiagrama.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QGraphicsScene>

#include "calc/Calculo.h"
#include "cli/Opcoes.h"
#include "cli/Status.h"
#include "diagramas/Diagrama.h"
#include "diagramas/Exportacao.h"
#include "diagramas/LinhasDiagrama.h"
#include "platform/Diagnostico.h"
#include "platform/Erros.h"
#include "platform/Escrita.h"

namespace {

constexpr char PROGRAMA[] = "aquatab-diagrama";

struct Ponto {
    std::string texto;  // as given, to name it in a message
    Pedido pedido;
};

struct PedidoDiagrama {
    TipoDiagrama tipo = TipoDiagrama::TS;
    std::vector<Ponto> pontos;
    std::string saida;
    int largura = LARGURA_PADRAO;
    int altura = ALTURA_PADRAO;
    bool ligar = false;
    Unidades unidades;  // of the points given, the axes and the messages' limits
};

std::string Uso(const std::string& comando)
{
    const std::string margem(std::string("Uso: ").size() + comando.size() + 1, ' ');
    return "Uso: " + comando + " ts|hs|ph [--ponto OPCAO,PRESSAO,VALOR]... [--ligar]\n" + margem +
           "-o ARQUIVO.svg|.png [--largura L] [--altura A]\n" + margem +
           "[--unidades SISTEMA [--manometrica [--pressao-atmosferica P]]]\n";
}

constexpr struct {
    StatusSaida status;
    const char* significado;
} STATUS[] = {
    {StatusSaida::Calculado, "desenhado"},
    {StatusSaida::ErroDeCalculo, "algum ponto não pôde ser calculado (fica de fora; o arquivo é escrito)"},
    {StatusSaida::ErroDeUso, "uso incorreto ou arquivo impossível de escrever"},
    {StatusSaida::Aviso, "desenhado, mas algum ponto traz um aviso de confiança (1 prevalece sobre 3)"},
};

std::string Ajuda(const std::string& comando)
{
    std::string texto = Uso(comando) +
           "\n"
           "Desenha o diagrama T-s, h-s ou log p-h da janela \"Diagramas e histórico\",\n"
           "sem tela, com os estados de --ponto marcados (unidos na ordem dada com\n"
           "--ligar), num arquivo SVG ou PNG de " +
           std::to_string(LARGURA_PADRAO) + "\npor " + std::to_string(ALTURA_PADRAO) +
           " pixels, ou de --largura por --altura (de " + std::to_string(LADO_MINIMO) + " a " +
           std::to_string(LADO_MAXIMO) +
           ").\n"
           "\n"
           "Opções:\n" +
           TextoDasOpcoes([](const DefinicaoOpcao& opcao) {
               return opcao.subcomando == SUBCOMANDO_DIAGRAMA || opcao.longa == "help" || opcao.longa == "version" ||
                      opcao.longa == "unidades" || opcao.longa == "manometrica" ||
                      opcao.longa == "pressao-atmosferica";
           }) +
           "\n"
           "Saída:\n";
    for (const auto& status : STATUS)
        texto += "  " + std::to_string(Codigo(status.status)) + "  " + status.significado + "\n";
    return texto;
}

std::string NomeDoPonto(std::size_t i, const std::string& texto)
{
    return "ponto " + std::to_string(i + 1) + " (" + texto + ")";
}

Ponto LerPonto(std::size_t i, std::string_view texto, const Unidades& unidades)
{
    const std::size_t virgula1 = texto.find(',');
    const std::size_t virgula2 = virgula1 == std::string_view::npos ? virgula1 : texto.find(',', virgula1 + 1);
    const std::string nome = NomeDoPonto(i, std::string(texto));
    if (virgula2 == std::string_view::npos || texto.find(',', virgula2 + 1) != std::string_view::npos)
        throw ErroUso(nome + ": esperado OPCAO,PRESSAO,VALOR");
    try {
        return {std::string(texto),
                LerPedidoOpcaoNasUnidades(texto.substr(0, virgula1),
                                          texto.substr(virgula1 + 1, virgula2 - virgula1 - 1),
                                          texto.substr(virgula2 + 1), '.', unidades)};
    } catch (const Erro& erro) {
        throw ErroUso(nome + ": " + TextoCaixaErro(MensagemNasUnidades(erro.what(), unidades)));
    }
}

// The request from the options read by the command line's table.
PedidoDiagrama LerPedido(const Argumentos& argumentos)
{
    RecusarOpcoesDeOutraForma(argumentos, SUBCOMANDO_DIAGRAMA);
    const auto& posicionais = argumentos.posicionais;
    if (posicionais.empty())
        throw ErroUso("falta o diagrama: ts, hs ou ph");
    PedidoDiagrama pedido;
    if (posicionais[0] == "ts")
        pedido.tipo = TipoDiagrama::TS;
    else if (posicionais[0] == "hs")
        pedido.tipo = TipoDiagrama::HS;
    else if (posicionais[0] == "ph")
        pedido.tipo = TipoDiagrama::PH;
    else
        throw ErroUso("diagrama desconhecido: " + std::string(posicionais[0]) + " (use ts, hs ou ph)");
    if (posicionais.size() > 1)
        throw ErroUso("argumento desconhecido: " + std::string(posicionais[1]));
    pedido.unidades = UnidadesDe(argumentos);
    for (const std::string_view ponto : argumentos.pontos)
        pedido.pontos.push_back(LerPonto(pedido.pontos.size(), ponto, pedido.unidades));
    if (!argumentos.saida || argumentos.saida->empty())
        throw ErroUso("falta o arquivo de saída: -o ARQUIVO.svg|.png");
    pedido.saida = *argumentos.saida;
    try {
        FormatoDoArquivo(QString::fromStdString(pedido.saida));
    } catch (const Erro& erro) {
        throw ErroUso(erro.what());
    }
    pedido.largura = argumentos.largura.value_or(LARGURA_PADRAO);
    pedido.altura = argumentos.altura.value_or(ALTURA_PADRAO);
    pedido.ligar = argumentos.ligar;
    return pedido;
}

void Relatar(const std::string& comando, const std::string& mensagem)
{
    DescarregarCanalDiagnostico();
    std::fprintf(stderr, "%s: %s\n", comando.c_str(), mensagem.c_str());
    std::fflush(stderr);
}

// While one lives, the toolkit's own debug and warning messages (about the
// session, fonts, ...) are dropped: standard error carries the command's messages only.
class SilencioDoToolkit {
public:
    SilencioDoToolkit() : anterior_(qInstallMessageHandler(Filtrar)) { manipuladorAnterior = anterior_; }
    ~SilencioDoToolkit() { qInstallMessageHandler(anterior_); }
    SilencioDoToolkit(const SilencioDoToolkit&) = delete;
    SilencioDoToolkit& operator=(const SilencioDoToolkit&) = delete;

private:
    static void Filtrar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensagem)
    {
        if ((tipo == QtCriticalMsg || tipo == QtFatalMsg) && manipuladorAnterior != nullptr)
            manipuladorAnterior(tipo, contexto, mensagem);
    }

    static inline QtMessageHandler manipuladorAnterior = nullptr;
    QtMessageHandler anterior_;
};

// The application object the chart needs: the one that exists, or one of our
// own on Qt's offscreen platform unless the environment names another.
std::unique_ptr<QApplication> Aplicacao()
{
    if (QCoreApplication::instance() != nullptr)
        return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argcQt = 1;
    static char nome[] = "aquatab-diagrama";
    static char* argvQt[] = {nome, nullptr};
    return std::make_unique<QApplication>(argcQt, argvQt);
}

}  // namespace

int ExecutarDiagrama(int argc, char** argv)
{
    DefinirCanalDiagnostico(STDERR_FILENO);
    // Named in the messages by argv[0] without its folder: "aquatab-cli
    // diagrama" when aquatab-cli runs it.
    std::string comando = PROGRAMA;
    if (argc > 0 && argv[0][0] != '\0') {
        const std::string_view nome = argv[0];
        comando = nome.substr(nome.rfind('/') + 1);
    }
    PedidoDiagrama pedido;
    try {
        const Argumentos argumentos = LerArgumentos(argc, argv);
        if (argumentos.ajuda || argumentos.versao) {
            const std::string texto =
                argumentos.ajuda ? Ajuda(comando) : std::string(PROGRAMA) + " " AQUATAB_VERSAO "\n";
            if (!EscreverTudo(STDOUT_FILENO, texto)) {
                Relatar(comando, std::string("erro ao escrever a saída: ") + std::strerror(errno));
                return Codigo(StatusSaida::ErroDeUso);
            }
            return Codigo(StatusSaida::Calculado);
        }
        pedido = LerPedido(argumentos);
    } catch (const Erro& erro) {
        Relatar(comando, erro.what());
        std::fputs(Uso(comando).c_str(), stderr);
        return Codigo(StatusSaida::ErroDeUso);
    }

    const SilencioDoToolkit silencio;
    const std::unique_ptr<QApplication> aplicacao = Aplicacao();
    QGraphicsScene cena;
    auto* diagrama = new Diagrama(pedido.tipo, '.', pedido.unidades);
    cena.addItem(diagrama);
    diagrama->setBackgroundRoundness(0);
    diagrama->resize(pedido.largura, pedido.altura);
    diagrama->DefinirLinhas(CalcularLinhasDiagrama(pedido.unidades.sistema));

    bool falhou = false;
    bool avisado = false;
    std::vector<EstadoJanela> calculados;
    for (std::size_t i = 0; i < pedido.pontos.size(); ++i) {
        const Ponto& ponto = pedido.pontos[i];
        try {
            const EstadoJanela estado = Calcular(ponto.pedido).estado;
            diagrama->AcrescentarEstado(estado);
            calculados.push_back(estado);
            if (const std::string avisos = MensagemNasUnidades(TextoDosAvisos(estado, " "), pedido.unidades);
                !avisos.empty()) {
                Relatar(comando, NomeDoPonto(i, ponto.texto) + ": " + avisos);
                avisado = true;
            }
        } catch (const std::exception& erro) {
            const std::string mensagem = TextoCaixaErro(MensagemNasUnidades(erro.what(), pedido.unidades));
            Relatar(comando, NomeDoPonto(i, ponto.texto) + ": " + mensagem + " (deixado de fora)");
            falhou = true;
        }
    }

    if (pedido.ligar) {
        std::vector<PontoDiagrama> caminho;
        for (std::size_t i = 0; i + 1 < calculados.size(); ++i) {
            const std::vector<PontoDiagrama> trecho = TrechoDoProcesso(calculados[i], calculados[i + 1]);
            caminho.insert(caminho.end(), trecho.begin() + (i == 0 ? 0 : 1), trecho.end());
        }
        diagrama->DefinirCaminho(caminho);
    }

    // The chart lays out its legend and axes from the event loop.
    QCoreApplication::processEvents();
    try {
        SalvarDiagrama(*diagrama, QString::fromStdString(pedido.saida));
    } catch (const Erro& erro) {
        Relatar(comando, erro.what());
        return Codigo(StatusSaida::ErroDeUso);
    }
    if (falhou)
        return Codigo(StatusSaida::ErroDeCalculo);
    return Codigo(avisado ? StatusSaida::Aviso : StatusSaida::Calculado);
}
