#include "cli/LeitorCsv.h"

#include <cstring>

namespace {

constexpr std::string_view MARCA_DE_ORDEM = "\xEF\xBB\xBF";  // UTF-8 byte order mark
constexpr char ASPAS = '"';

bool FimDeLinha(char c)
{
    return c == '\r' || c == '\n';
}

// Bytes before the first CR or LF of the text (all of them when there is none).
std::size_t AteFimDeLinha(std::string_view texto)
{
    const void* lf = std::memchr(texto.data(), '\n', texto.size());
    std::size_t ate = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - texto.data())
                                    : texto.size();
    if (const void* cr = std::memchr(texto.data(), '\r', ate); cr != nullptr)
        ate = static_cast<std::size_t>(static_cast<const char*>(cr) - texto.data());
    return ate;
}

}  // namespace

void LeitorCsv::Alimentar(std::string_view pedaco)
{
    if (!marcaVerificada_) {
        while (!pedaco.empty() && marcaLida_ < MARCA_DE_ORDEM.size() && pedaco[0] == MARCA_DE_ORDEM[marcaLida_]) {
            ++marcaLida_;
            pedaco.remove_prefix(1);
        }
        if (marcaLida_ < MARCA_DE_ORDEM.size() && pedaco.empty())
            return;  // all of it may still be the mark
        marcaVerificada_ = true;
        if (marcaLida_ < MARCA_DE_ORDEM.size())
            Analisar(MARCA_DE_ORDEM.substr(0, marcaLida_));  // not the mark: plain bytes
    }
    Analisar(pedaco);
}

void LeitorCsv::Concluir()
{
    if (!marcaVerificada_) {
        marcaVerificada_ = true;
        if (marcaLida_ < MARCA_DE_ORDEM.size())
            Analisar(MARCA_DE_ORDEM.substr(0, marcaLida_));
    }
    switch (estado_) {
    case Estado::InicioDeRegistro:
    case Estado::Pulando:
        break;
    case Estado::EntreAspas:  // an unclosed quote ends with the input
        AspasForaDeLugar();
        [[fallthrough]];
    case Estado::InicioDeCampo:
    case Estado::SemAspas:
    case Estado::AposAspas:
        FimDeCampo();
        FimDeRegistro();
        break;
    }
    estado_ = Estado::InicioDeRegistro;
}

void LeitorCsv::Analisar(std::string_view pedaco)
{
    while (!pedaco.empty()) {
        if (estado_ == Estado::Pulando) {
            const std::size_t ate = AteFimDeLinha(pedaco);
            if (ate == pedaco.size())
                return;
            pedaco.remove_prefix(ate + 1);
            estado_ = Estado::InicioDeRegistro;
            continue;
        }
        Caractere(pedaco[0]);
        pedaco.remove_prefix(1);
    }
}

void LeitorCsv::Caractere(char c)
{
    const bool fimDeLinha = FimDeLinha(c);
    if (estado_ == Estado::InicioDeRegistro) {
        if (fimDeLinha)
            return;
        estado_ = Estado::InicioDeCampo;
    }
    const bool terminaRegistro = fimDeLinha && estado_ != Estado::EntreAspas;
    if (!terminaRegistro && ++bytesRegistro_ > LIMITE_LINHA) {
        Exceder(RegistroCsv::Excesso::Linha);
        return;
    }
    switch (estado_) {
    case Estado::InicioDeCampo:
        if (c == separador_) {
            FimDeCampo();
        } else if (fimDeLinha) {
            FimDeCampo();
            FimDeRegistro();
        } else if (c == ASPAS) {
            estado_ = Estado::EntreAspas;
        } else {
            estado_ = Estado::SemAspas;
            Acrescentar(c);
        }
        break;
    case Estado::SemAspas:
        if (c == separador_) {
            FimDeCampo();
            estado_ = Estado::InicioDeCampo;
        } else if (fimDeLinha) {
            FimDeCampo();
            FimDeRegistro();
        } else {
            if (c == ASPAS)
                AspasForaDeLugar();
            Acrescentar(c);
        }
        break;
    case Estado::EntreAspas:
        if (c == ASPAS)
            estado_ = Estado::AposAspas;
        else
            Acrescentar(c);
        break;
    case Estado::AposAspas:
        if (c == separador_) {
            FimDeCampo();
            estado_ = Estado::InicioDeCampo;
        } else if (fimDeLinha) {
            FimDeCampo();
            FimDeRegistro();
        } else if (c == ASPAS) {
            estado_ = Estado::EntreAspas;  // two quotes stand for one
            Acrescentar(ASPAS);
        } else {
            // A stray closing quote stays in the field, which goes on
            // unquoted: the next separator or line end still ends it.
            AspasForaDeLugar();
            estado_ = Estado::SemAspas;
            Acrescentar(ASPAS);
            if (estado_ == Estado::SemAspas)
                Acrescentar(c);
        }
        break;
    case Estado::InicioDeRegistro:
    case Estado::Pulando:
        break;
    }
}

void LeitorCsv::Acrescentar(char c)
{
    if (++tamanhoCampo_ > LIMITE_CAMPO) {
        Exceder(RegistroCsv::Excesso::Campo);
        return;
    }
    if (registro_.numeroDeCampos < registro_.campos.size())
        registro_.campos[registro_.numeroDeCampos] += c;
}

void LeitorCsv::AspasForaDeLugar()
{
    if (registro_.aspasForaDeLugar == 0)
        registro_.aspasForaDeLugar = registro_.numeroDeCampos + 1;
}

void LeitorCsv::FimDeCampo()
{
    ++registro_.numeroDeCampos;
    tamanhoCampo_ = 0;
}

void LeitorCsv::FimDeRegistro()
{
    destino_(registro_);
    registro_ = RegistroCsv{};
    tamanhoCampo_ = 0;
    bytesRegistro_ = 0;
    estado_ = Estado::InicioDeRegistro;
}

void LeitorCsv::Exceder(RegistroCsv::Excesso excesso)
{
    if (registro_.numeroDeCampos < registro_.campos.size())
        registro_.campos[registro_.numeroDeCampos].clear();  // the field cut short
    registro_.excesso = excesso;
    FimDeRegistro();
    estado_ = Estado::Pulando;
}
