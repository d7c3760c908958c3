#pragma once

#include <array>
#include <string>
#include <string_view>

struct EstadoJanela;

// How CSV is written and read: the character between fields and the decimal
// point of the numbers. The default is the one of every file this system has
// written: ',' between fields, '.' as decimal point.
struct DialetoCsv {
    char separador = ',';
    char decimal = '.';

    bool operator==(const DialetoCsv&) const = default;
};

// The dialect of a spreadsheet of the regional settings: ';' between fields
// where the decimal point is a comma, the default otherwise.
constexpr DialetoCsv DialetoDoDecimal(char decimal)
{
    return decimal == ',' ? DialetoCsv{';', ','} : DialetoCsv{};
}

// Why a dialect cannot be used, or empty: the decimal point is '.' or ',';
// the separator is not the decimal point, nor a quote, CR or LF, nor a
// character of a number (a digit, a sign, 'e' or 'E'), nor beyond ASCII.
std::string DefeitoDoDialeto(const DialetoCsv& dialeto);

// The columns of a batch row: the input as given, the state in the window's
// units, then the row's warnings and its error message.
inline constexpr std::array<std::string_view, 3> COLUNAS_ENTRADA = {"opcao", "pressao_bar", "valor"};
inline constexpr std::array<std::string_view, 9> COLUNAS_ESTADO = {
    "v_m3kg", "t_C", "p_bar", "u_kJkg", "h_kJkg", "s_kJkgK", "exergia_kJkg", "metatitulo", "regiao"};
inline constexpr std::array<std::string_view, 2> COLUNAS_FINAIS = {"aviso", "erro"};

// Appends the names of `colunas`, separated, with a leading separator unless
// the line is empty.
template <std::size_t N>
void AcrescentarNomesCsv(std::string& linha, const std::array<std::string_view, N>& colunas,
                         const DialetoCsv& dialeto = {})
{
    for (const std::string_view nome : colunas) {
        if (!linha.empty())
            linha += dialeto.separador;
        linha += nome;
    }
}

// Appends the COLUNAS_ESTADO of a state, each after a separator: numbers in
// the shortest form that reads back to the same double, the region as an
// integer.
void AcrescentarEstadoCsv(std::string& linha, const EstadoJanela& estado, const DialetoCsv& dialeto = {});

// Appends as many empty COLUNAS_ESTADO, each after a separator (a failed row).
void AcrescentarEstadoVazioCsv(std::string& linha, const DialetoCsv& dialeto = {});

// Appends one CSV field: as it stands, or in double quotes with every inner
// quote doubled when it holds the separator, a quote, CR or LF.
void AcrescentarCampoCsv(std::string& linha, std::string_view campo, const DialetoCsv& dialeto = {});

// Appends the shortest decimal text that reads back to the same double, with
// the dialect's decimal point; nothing for a NaN, an undefined value.
void AcrescentarNumeroCsv(std::string& linha, double valor, const DialetoCsv& dialeto = {});
