#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// One record of the input as the reader found it.
struct RegistroCsv {
    // Why a record was cut short: a field or the whole line beyond its limit.
    enum class Excesso : uint8_t { Nenhum, Campo, Linha };

    std::array<std::string, 3> campos;  // the first three fields, as they stand
    std::size_t numeroDeCampos = 0;     // every field met (complete fields only when cut short)
    Excesso excesso = Excesso::Nenhum;
    std::size_t aspasForaDeLugar = 0;   // the field (from 1) of the first misplaced quote; 0: none
};

// A streaming reader of records of fields between separators (',' unless
// given): a field in double quotes may hold separators, line ends and doubled
// quotes. A quote anywhere else, a closing quote followed by anything but a
// separator or a line end, and a quote left open at the end of the input are
// misplaced: the record is marked with the first field that has one, and the
// field keeps the quote as a plain character (after a closing quote it goes
// on unquoted). CR, LF and CR LF end a record; empty lines give none; fields
// keep their blanks. A UTF-8 byte order mark at the very start is dropped.
//
// Memory is bounded: a field of more than LIMITE_CAMPO bytes, or a record of
// more than LIMITE_LINHA bytes before its line end, is handed over at once,
// marked, with the fields complete so far; the rest of it up to the next CR
// or LF is skipped without being kept.
class LeitorCsv {
public:
    static constexpr std::size_t LIMITE_CAMPO = 4 * 1024;   // bytes of one field
    static constexpr std::size_t LIMITE_LINHA = 64 * 1024;  // bytes of one record, line end excluded

    using Destino = std::function<void(RegistroCsv& registro)>;

    explicit LeitorCsv(Destino destino, char separador = ',')
        : destino_(std::move(destino)), separador_(separador)
    {
    }

    // Reads the next piece; every record it completes goes to the destination.
    void Alimentar(std::string_view pedaco);

    // End of input: a last record without a line end is handed over too.
    void Concluir();

private:
    enum class Estado : uint8_t {
        InicioDeRegistro,  // no field begun on this line
        InicioDeCampo,     // after a separator
        SemAspas,          // in a field that did not begin with a quote
        EntreAspas,        // in a quoted field
        AposAspas,         // a quote inside a quoted field: the end, or the first of two
        Pulando,           // skipping the rest of a record cut short
    };

    void Analisar(std::string_view pedaco);
    void Caractere(char c);
    void Acrescentar(char c);
    void FimDeCampo();
    void FimDeRegistro();
    void Exceder(RegistroCsv::Excesso excesso);
    void AspasForaDeLugar();

    Destino destino_;
    char separador_;
    Estado estado_ = Estado::InicioDeRegistro;
    RegistroCsv registro_;
    std::size_t tamanhoCampo_ = 0;     // bytes of the field being read
    std::size_t bytesRegistro_ = 0;    // bytes of the record being read
    std::size_t marcaLida_ = 0;        // bytes of the byte order mark matched so far
    bool marcaVerificada_ = false;
};
