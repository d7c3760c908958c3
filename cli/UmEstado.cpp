#include "cli/UmEstado.h"

#include <QLocale>
#include <QString>

#include "cli/EstadoJanela.h"
#include "platform/Formato.h"

char SeparadorDecimalDoSistema()
{
    return QLocale::system().decimalPoint() == QStringLiteral(",") ? ',' : '.';
}

std::string TextoUmEstado(const EstadoJanela& estado, char separador)
{
    const struct {
        const char* rotulo;
        long double valor;
    } caixas[] = {
        {"Pressão (bar)", estado.pressao},
        {"Temperatura (°C)", estado.temperatura},
        {"Entalpia (kJ/kg)", estado.entalpia},
        {"Entropia (kJ/kg°C)", estado.entropia},
        {"(Meta)Título", estado.metatitulo},
        {"Vol. Esp. (m3/kg)", estado.volume},
        {"Energia Int. (kJ/kg)", estado.energia},
        {"Exergia (kJ/kg)", estado.exergia},
    };
    std::string texto;
    for (const auto& caixa : caixas) {
        texto += caixa.rotulo;
        texto += ": ";
        texto += FormatarNumero(caixa.valor, separador);
        texto += '\n';
    }
    texto += "Região: " + std::to_string(estado.regiao) + '\n';
    return texto;
}
