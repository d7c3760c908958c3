#include "ui/Unittvpr.h"

#include <cmath>
#include <cstdint>
#include <string>

#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "core/Th2o_1r.h"
#include "core/Tvpglobr.h"
#include "platform/Conversoes.h"
#include "platform/Formato.h"
#include "platform/PontoFlutuante.h"
#include "ui/Aplicacao.h"

TFAQUATAB* FAQUATAB = nullptr;

namespace {

constexpr double P_MAXIMA = 19.0;              // MPa, the top of the tables (190 bar)
constexpr double T_MAXIMA = 1300.0;            // C, the top of the tables
constexpr long double BAR_POR_MPA = 10.0L;     // bar in one MPa
constexpr long double CM3G_POR_M3KG = 1000.0L; // cm3/g in one m3/kg

// Slots of the property record.
constexpr int V = 1, T = 2, P = 3, U = 4, H = 5, S = 6, EX = 7, X = 11;

long double Ler(const QLineEdit* caixa, char separador)
{
    return TextoParaReal(caixa->text().toStdString(), separador);
}

void Escrever(QLineEdit* caixa, long double valor, char separador)
{
    caixa->setText(QString::fromStdString(FormatarNumero(valor, separador)));
}

}  // namespace

TFAQUATAB::TFAQUATAB(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    SelecionarTextoAoEntrar(*this);
    connect(PROP, &QPushButton::clicked, this, [this] { ExecutarComando(this, [this] { PROPClick(); }); });
}

void TFAQUATAB::PROPClick()
{
    const char separador = SeparadorDecimal();
    const int32_t opcao = TextoParaInteiro(Opcao->text().toStdString());

    // Every value is stored as a double right after it is read, so a value
    // beyond the double range fails at its own box. The pressure is divided in
    // extended precision and rounded once.
    TEstado estado;
    estado[P] = ArmazenarDouble(Ler(Ep, separador) / BAR_POR_MPA);
    if (estado[P] > P_MAXIMA)
        estado[P] = P_MAXIMA;
    estado[T] = ArmazenarDouble(Ler(ET, separador));
    if (estado[T] > T_MAXIMA)
        estado[T] = T_MAXIMA;
    estado[H] = ArmazenarDouble(Ler(Eh, separador));
    estado[S] = ArmazenarDouble(Ler(Es, separador));
    estado[X] = ArmazenarDouble(Ler(ETit, separador));

    int32_t regiao = 0;
    CalculoProtegido([&] { ESTADO(opcao, regiao, estado); });

    Escrever(Ev, estado[V] / CM3G_POR_M3KG, separador);
    Escrever(ET, estado[T], separador);
    Escrever(Ep, estado[P] * BAR_POR_MPA, separador);
    Escrever(eu, estado[U], separador);
    Escrever(Eh, estado[H], separador);
    Escrever(Es, estado[S], separador);
    Escrever(Eex, std::fabs(static_cast<long double>(estado[EX])), separador);
    Escrever(ETit, estado[X], separador);
}
