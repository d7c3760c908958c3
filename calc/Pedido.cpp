// The requests of every front end, from texts or numbers in the window's units.
#include <array>
#include <charconv>
#include <cmath>

#include "calc/Calculo.h"
#include "calc/ErroUso.h"
#include "core/Constantes.h"
#include "core/Th2o_1r.h"
#include "platform/Conversoes.h"

namespace {

// The pressure in bar into its slot: divided in extended precision and
// rounded once on storing, so that the lowest pressure typed in bar lands on
// the lowest one in MPa; in the default mode, as in the window, above the
// highest pressure it is the highest. The exact mode takes it as given, and
// its driver refuses one above its own range (1000 bar).
void GuardarPressao(Pedido& pedido, long double pressaoBar)
{
    pedido.registro[slot::p] = ArmazenarDouble(pressaoBar / BAR_POR_MPA);
    if (pedido.modo == ModoCalculo::padrao && pedido.registro[slot::p] > faixa::P_MAXIMA) {
        pedido.registro[slot::p] = faixa::P_MAXIMA;
        pedido.pressaoLimitada = true;
    }
}

void LimitarTemperatura(Pedido& pedido)
{
    if (pedido.registro[slot::t] > faixa::T_MAXIMA) {
        pedido.registro[slot::t] = faixa::T_MAXIMA;
        pedido.temperaturaLimitada = true;
    }
}

void GuardarValorDaOpcao(Pedido& pedido, double valor)
{
    if (const int slotDado = SlotDaOpcao(pedido.opcao); slotDado != 0)
        pedido.registro[slotDado] = valor;
    LimitarTemperatura(pedido);
}

// The pair of an option: pt to px for 1 to 4; pt for any other, which the
// state driver refuses.
Par ParDaOpcao(int32_t opcao)
{
    for (const Par par : TODOS_OS_PARES)
        if (OpcaoDoPar(par) != 0 && OpcaoDoPar(par) == opcao)
            return par;
    return Par::pt;
}

// The shortest decimal text that reads back to the same double ("inf", "nan" for those).
std::array<char, 32> TextoMaisCurto(double valor)
{
    std::array<char, 32> texto{};  // the shortest form of a double is at most 24 characters
    std::to_chars(texto.data(), texto.data() + texto.size() - 1, valor);
    return texto;
}

// A value computed in extended precision is refused as its double would be.
void RecusarNaoFinitoLongo(long double valor)
{
    if (!std::isfinite(valor))
        RecusarNaoFinito(static_cast<double>(valor));
}

Pedido Novo(Par par, int32_t opcao, ModoCalculo modo, bool completo)
{
    Pedido pedido;
    pedido.par = par;
    pedido.opcao = opcao;
    pedido.modo = modo;
    pedido.completo = completo;
    return pedido;
}

// A pair the mode cannot compute is refused before anything is read.
void VerificarModo(Par par, ModoCalculo modo)
{
    if (modo == ModoCalculo::exato && !TemModoExato(par))
        throw ErroUso(ERRO_HS_EXATO);
}

// The two values of tx, hs or tv, in the window's units, into their slots
// (v from m3/kg to cm3/g).
void GuardarDoPar(Pedido& pedido, double a, double b)
{
    RecusarNaoFinito(a);
    RecusarNaoFinito(b);
    const std::array<int, 2> slots = SlotsDoPar(pedido.par, 0);
    if (slots[1] == slot::v)
        b = ArmazenarDouble(b * CM3G_POR_M3KG);
    pedido.registro[slots[0]] = a;
    pedido.registro[slots[1]] = b;
}

}  // namespace

Pedido LerPedidoJanela(const TextosJanela& textos, char separador)
{
    const int32_t opcao = TextoParaInteiro(textos.opcao);
    Pedido pedido = Novo(ParDaOpcao(opcao), opcao, ModoCalculo::padrao, false);
    GuardarPressao(pedido, TextoParaReal(textos.pressao, separador));
    pedido.registro[slot::t] = ArmazenarDouble(TextoParaReal(textos.temperatura, separador));
    LimitarTemperatura(pedido);
    pedido.registro[slot::h] = ArmazenarDouble(TextoParaReal(textos.entalpia, separador));
    pedido.registro[slot::s] = ArmazenarDouble(TextoParaReal(textos.entropia, separador));
    pedido.registro[slot::x] = ArmazenarDouble(TextoParaReal(textos.titulo, separador));
    return pedido;
}

Pedido LerPedidoOpcao(std::string_view opcaoTexto, std::string_view pressaoBar, std::string_view valor, char separador,
                      ModoCalculo modo, bool completo)
{
    const int32_t opcao = TextoParaInteiro(opcaoTexto);
    Pedido pedido = Novo(ParDaOpcao(opcao), opcao, modo, completo);
    GuardarPressao(pedido, TextoParaReal(pressaoBar, separador));
    GuardarValorDaOpcao(pedido, ArmazenarDouble(TextoParaReal(valor, separador)));
    return pedido;
}

Pedido LerPedido(Par par, std::string_view a, std::string_view b, char separador, ModoCalculo modo, bool completo)
{
    VerificarModo(par, modo);
    if (const int32_t opcao = OpcaoDoPar(par); opcao != 0) {
        Pedido pedido = Novo(par, opcao, modo, completo);
        GuardarPressao(pedido, TextoParaReal(a, separador));
        GuardarValorDaOpcao(pedido, ArmazenarDouble(TextoParaReal(b, separador)));
        return pedido;
    }
    const double x = ArmazenarDouble(TextoParaReal(a, separador));
    const double y = ArmazenarDouble(TextoParaReal(b, separador));
    Pedido pedido = Novo(par, 0, modo, completo);
    GuardarDoPar(pedido, x, y);
    return pedido;
}

Pedido PedidoDeOpcao(int32_t opcao, double pressaoBar, double valor, ModoCalculo modo, bool completo)
{
    Pedido pedido = Novo(ParDaOpcao(opcao), opcao, modo, completo);
    // As text, an infinity or a NaN is refused the way a box refuses it.
    GuardarPressao(pedido, TextoParaReal(TextoMaisCurto(pressaoBar).data(), '.'));
    RecusarNaoFinito(valor);
    GuardarValorDaOpcao(pedido, valor);
    return pedido;
}

Pedido PedidoDeNumeros(Par par, double a, double b, ModoCalculo modo, bool completo)
{
    VerificarModo(par, modo);
    if (const int32_t opcao = OpcaoDoPar(par); opcao != 0)
        return PedidoDeOpcao(opcao, a, b, modo, completo);
    Pedido pedido = Novo(par, 0, modo, completo);
    GuardarDoPar(pedido, a, b);
    return pedido;
}

Pedido PedidoDeValoresDaOpcao(int32_t opcao, long double pressaoBar, long double valor, ModoCalculo modo,
                              bool completo)
{
    RecusarNaoFinitoLongo(pressaoBar);
    RecusarNaoFinitoLongo(valor);
    Pedido pedido = Novo(ParDaOpcao(opcao), opcao, modo, completo);
    GuardarPressao(pedido, pressaoBar);
    GuardarValorDaOpcao(pedido, ArmazenarDouble(valor));
    return pedido;
}

Pedido PedidoDeValores(Par par, long double a, long double b, ModoCalculo modo, bool completo)
{
    VerificarModo(par, modo);
    if (const int32_t opcao = OpcaoDoPar(par); opcao != 0)
        return PedidoDeValoresDaOpcao(opcao, a, b, modo, completo);
    RecusarNaoFinitoLongo(a);
    RecusarNaoFinitoLongo(b);
    Pedido pedido = Novo(par, 0, modo, completo);
    const std::array<int, 2> slots = SlotsDoPar(par, 0);
    pedido.registro[slots[0]] = ArmazenarDouble(a);
    pedido.registro[slots[1]] = ArmazenarDouble(slots[1] == slot::v ? b * CM3G_POR_M3KG : b);
    return pedido;
}

std::array<double, 2> DadosDoPedido(const Pedido& pedido)
{
    const std::array<int, 2> slots = SlotsDoPar(pedido.par, pedido.opcao);
    std::array<double, 2> dados{};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] == 0)
            continue;
        long double valor = pedido.registro[slots[i]];
        if (slots[i] == slot::p)
            valor *= BAR_POR_MPA;
        else if (slots[i] == slot::v)
            valor /= CM3G_POR_M3KG;
        dados[i] = static_cast<double>(valor);
    }
    return dados;
}
