// The CSV reader: its dialect, its limits, and that pieces do not matter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/Csv.h"
#include "cli/LeitorCsv.h"

namespace {

using Excesso = RegistroCsv::Excesso;

// One record as the callback saw it, with only the fields the record really had, so that whole
// lists of records can be compared with == and printed on failure.
struct Lido {
    std::vector<std::string> campos;  // the fields kept (at most three)
    // Fields met in the record, which can exceed the fields kept: "1,2,3,4,5\n" gives 5 here with
    // three fields kept.
    std::size_t numero;
    Excesso excesso = Excesso::Nenhum;
    // Counted from 1, and 0 when no quote is misplaced: "8\"0,x\"" marks field 1, "a,\"ab\"c,d"
    // marks field 2.
    std::size_t aspas = 0;  // the field of the first misplaced quote

    bool operator==(const Lido&) const = default;
};

// Lets gtest print a Lido in a failed EXPECT_EQ, with the excess as its integer value.
void PrintTo(const Lido& lido, std::ostream* os)
{
    *os << "{";
    for (const std::string& campo : lido.campos)
        *os << "'" << campo << "' ";
    *os << "n=" << lido.numero << " excesso=" << static_cast<int>(lido.excesso) << " aspas=" << lido.aspas << "}";
}

// Every record of the input fed in pieces of `pedaco` bytes (0: at once).
std::vector<Lido> Ler(const std::string& entrada, std::size_t pedaco = 0, char separador = ',')
{
    std::vector<Lido> lidos;
    LeitorCsv leitor(
        [&](RegistroCsv& r) {
        Lido lido{{}, r.numeroDeCampos, r.excesso, r.aspasForaDeLugar};
        // Copies no slot past numeroDeCampos. When a record met more fields than r.campos holds,
        // only the slots that exist are copied.
        for (std::size_t i = 0; i < std::min(r.numeroDeCampos, r.campos.size()); ++i)
            lido.campos.push_back(r.campos[i]);
        // Slots past the fields met must be empty, so a field of an earlier, longer record never
        // shows through in a shorter one.
        for (std::size_t i = lido.campos.size(); i < r.campos.size(); ++i)
            EXPECT_EQ(r.campos[i], "") << "a field beyond those met";
        lidos.push_back(lido);
        },
        separador);
    // With pedaco 0 the whole input is one piece, and the step is never zero.
    const std::size_t passo = pedaco == 0 ? std::max<std::size_t>(entrada.size(), 1) : pedaco;
    // substr clips the last piece, so 10 bytes in pieces of 4 are fed as 4, 4 and 2.
    for (std::size_t i = 0; i < entrada.size(); i += passo)
        leitor.Alimentar(std::string_view(entrada).substr(i, passo));
    // Concluir hands over a last record that has no line end, as in "ultima linha sem fim".
    leitor.Concluir();
    return lidos;
}

struct Caso {
    const char* nome;
    std::string entrada;
    std::vector<Lido> esperados;
    char separador = ',';
};

void PrintTo(const Caso& caso, std::ostream* os)
{
    *os << caso.nome;
}

class Dialeto : public ::testing::TestWithParam<Caso> {};

// The same expectations hold whole, byte by byte and two bytes at a time, so a CR LF, a doubled
// quote or the three-byte mark cut between two pieces must not change any record.
TEST_P(Dialeto, RegistrosLidosInteirosOuByteAByte)
{
    const Caso& caso = GetParam();
    EXPECT_EQ(Ler(caso.entrada, 0, caso.separador), caso.esperados);
    EXPECT_EQ(Ler(caso.entrada, 1, caso.separador), caso.esperados);
    EXPECT_EQ(Ler(caso.entrada, 2, caso.separador), caso.esperados);
}

// An empty line gives no record, while a line of blanks gives one field. The mark at the start is
// dropped only when all three of its bytes are there and it comes first.
INSTANTIATE_TEST_SUITE_P(
    LeitorCsv, Dialeto,
    ::testing::Values(
        Caso{"tres campos", "1,80,480\n", {{{"1", "80", "480"}, 3}}},
        Caso{"ultima linha sem fim", "1,80,480\n4,10,0.5", {{{"1", "80", "480"}, 3}, {{"4", "10", "0.5"}, 3}}},
        Caso{"linhas vazias nao contam", "\n\r\n\n1\n\n", {{{"1"}, 1}}},
        Caso{"CR, LF e CR LF", "a\r\nb\rc\nd", {{{"a"}, 1}, {{"b"}, 1}, {{"c"}, 1}, {{"d"}, 1}}},
        Caso{"brancos ficam", " 1 ,\t2, \n   \n", {{{" 1 ", "\t2", " "}, 3}, {{"   "}, 1}}},
        Caso{"campos vazios", ",,\n,\n", {{{"", "", ""}, 3}, {{"", ""}, 2}}},
        Caso{"mais de tres campos", "1,2,3,4,5\n", {{{"1", "2", "3"}, 5}}},
        Caso{"tabulacao nao separa", "1\t80\t480\n", {{{"1\t80\t480"}, 1}}},
        Caso{"aspas guardam virgula, aspas e fim de linha",
             "\"1,5\",\"a\"\"b\",\"x\r\ny\"\n", {{{"1,5", "a\"b", "x\r\ny"}, 3}}},
        Caso{"aspas no meio ficam mas marcam o registro", "8\"0,x\"\n1,2\n",
             {{{"8\"0", "x\""}, 2, Excesso::Nenhum, 1}, {{"1", "2"}, 2}}},
        Caso{"caractere apos aspas de fechamento", "a,\"ab\"c,d\n", {{{"a", "ab\"c", "d"}, 3, Excesso::Nenhum, 2}}},
        Caso{"aspas sem fechamento ate o fim", "1,\"ab,c\n", {{{"1", "ab,c\n"}, 2, Excesso::Nenhum, 2}}},
        Caso{"aspas fechadas no fim", "1,\"ab\"", {{{"1", "ab"}, 2}}},
        Caso{"byte nulo e um caractere", std::string("1.\0,2\n", 6), {{{std::string("1.\0", 3), "2"}, 2}}},
        Caso{"marca de ordem no inicio", "\xEF\xBB\xBF" "a,b\n", {{{"a", "b"}, 2}}},
        Caso{"marca pela metade", "\xEF\xBB" "a\n", {{{"\xEF\xBB" "a"}, 1}}},
        Caso{"so a marca", "\xEF\xBB\xBF", {}},
        Caso{"marca so conta no inicio", "a\n\xEF\xBB\xBF" "b\n", {{{"a"}, 1}, {{"\xEF\xBB\xBF" "b"}, 1}}},
        Caso{"ponto e virgula com virgula decimal", "4;10,5;0,5\n", {{{"4", "10,5", "0,5"}, 3}}, ';'},
        Caso{"ponto e virgula entre aspas", "\"a;b\";\"\"\"\";\n", {{{"a;b", "\"", ""}, 3}}, ';'},
        Caso{"virgula nao separa com ponto e virgula", "1,2,3\n", {{{"1,2,3"}, 1}}, ';'},
        Caso{"tabulacao separa e fica entre aspas", "1\t\"a\tb\"\t \n", {{{"1", "a\tb", " "}, 3}}, '\t'},
        Caso{"barra vertical e aspas apos fechamento", "\"1\"x|2\n", {{{"1\"x", "2"}, 2, Excesso::Nenhum, 1}}, '|'}));

TEST(LeitorCsv, CampoNoLimiteEAlemDele)
{
    // A field of exactly LIMITE_CAMPO bytes passes both bare and between quotes, so the enclosing
    // quotes are not counted.
    const std::string limite(LeitorCsv::LIMITE_CAMPO, '7');
    EXPECT_EQ(Ler("1," + limite + ",\"" + limite + "\"\n"), (std::vector<Lido>{{{"1", limite, limite}, 3}}));

    // One byte more: the record comes at once with the fields before it, and
    // the reader goes on after the next line end.
    const std::vector<Lido> esperados = {{{"1", "80"}, 2, Excesso::Campo}, {{"4", "10", "0.5"}, 3}};
    // Three fields one byte over: bare, quoted, and quoted with a doubled quote. The last holds
    // the limit plus one quote byte, so the stored bytes are what is counted, not the bytes of the
    // input.
    for (const std::string& longo : {limite + "7", "\"" + limite + "7\"", "\"" + limite + "\"\"\""}) {
        SCOPED_TRACE(longo.substr(0, 3) + "..." + longo.substr(longo.size() - 3));
        // The ",9,9" after the long field is dropped with the rest of its line, up to the CR LF.
        const std::string entrada = "1,80," + longo + ",9,9\r\n4,10,0.5\n";
        EXPECT_EQ(Ler(entrada), esperados);
        // Pieces of 1000 bytes cut the long field between several calls to Alimentar.
        EXPECT_EQ(Ler(entrada, 1000), esperados);
    }
}

TEST(LeitorCsv, LinhaNoLimiteEAlemDela)
{
    // Commas only: every field is empty and short, the line is what is long.
    const std::string limite(LeitorCsv::LIMITE_LINHA, ',');
    // LIMITE_LINHA commas make LIMITE_LINHA + 1 empty fields. A line of exactly the limit, not
    // counting its line end, is no excess.
    std::vector<Lido> lidos = Ler(limite + "\n");
    ASSERT_EQ(lidos.size(), 1u);
    EXPECT_EQ(lidos[0].numero, LeitorCsv::LIMITE_LINHA + 1);
    EXPECT_EQ(lidos[0].excesso, Excesso::Nenhum);

    // Five bytes over the limit: the fields met so far are kept ("1", "80" and an empty one), and
    // the next line is read normally.
    lidos = Ler("1,80," + limite + "\n4,10,0.5", 4096);
    ASSERT_EQ(lidos.size(), 2u);
    EXPECT_EQ(lidos[0].excesso, Excesso::Linha);
    EXPECT_EQ(lidos[0].campos, (std::vector<std::string>{"1", "80", ""}));
    EXPECT_EQ(lidos[1], (Lido{{"4", "10", "0.5"}, 3}));

    // A line end inside quotes belongs to the record.
    const std::string metade(LeitorCsv::LIMITE_LINHA / 2, ',');
    // Two halves joined by a quoted line end: about LIMITE_LINHA + 3 bytes in one record, so the
    // line end between quotes does not reset the count.
    lidos = Ler(metade + "\"\n\"" + metade + "\n");
    ASSERT_EQ(lidos.size(), 1u);
    EXPECT_EQ(lidos[0].excesso, Excesso::Linha);
}

TEST(LeitorCsv, CampoSemFimEhPuladoEmQualquerPedaco)
{
    // A field that never ends, as from /dev/zero, then one good line.
    const std::string zeros(8 * 1024 * 1024, '\0');
    // The overflowing field is the first one, so the record keeps no field and counts none.
    const std::vector<Lido> esperados = {{{}, 0, Excesso::Campo}, {{"4", "10", "0.5"}, 3}};
    // The whole input at once, pieces of 65536 bytes, and pieces of 4097 bytes.
    for (const std::size_t pedaco : {0u, 65536u, 4097u}) {
        SCOPED_TRACE(pedaco);
        EXPECT_EQ(Ler(zeros + "\n4,10,0.5\n", pedaco), esperados);
    }
    // With no line end after the zeros, Concluir still hands over the record with its excess.
    const std::vector<Lido> soZeros = Ler(zeros, 65536);
    ASSERT_EQ(soZeros.size(), 1u);
    EXPECT_EQ(soZeros[0].excesso, Excesso::Campo);
}

// What the batch writes, its reader reads back whole, in every dialect.
TEST(LeitorCsv, IdaEVoltaDeCamposEmCadaDialeto)
{
    // Fields with each separator, quotes, doubled quotes, CR, LF, blanks and an empty one, so that
    // each dialect must quote some of them.
    const std::vector<std::string> campos = {
        "",      "80",   " 1,5 ", "a;b",       "x|y",    "a\tb", "\"",        "\"\"",
        "8\"0",  "a\r\nb", "\r",  "fim\n", ",;|\t\"", "'1,5' is not a valid floating point value.",
    };
    for (const DialetoCsv dialeto :
         {DialetoCsv{}, DialetoCsv{';', ','}, DialetoCsv{'\t', '.'}, DialetoCsv{'|', ','}, DialetoCsv{' ', '.'}}) {
        SCOPED_TRACE(std::string("separador '") + dialeto.separador + "'");
        std::string texto;
        std::vector<Lido> esperados;
        // With 14 fields, i takes 14 values and j takes 5 (0, 3, 6, 9, 12), giving 70 records per
        // dialect. The third field, (i + j) mod 14, varies the combinations.
        for (std::size_t i = 0; i < campos.size(); ++i)
            for (std::size_t j = 0; j < campos.size(); j += 3) {
                const Lido lido{{campos[i], campos[j], campos[(i + j) % campos.size()]}, 3};
                for (std::size_t k = 0; k < lido.campos.size(); ++k) {
                    if (k > 0)
                        texto += dialeto.separador;
                    // AcrescentarCampoCsv quotes a field as the dialect needs, and LeitorCsv must
                    // give the field back unchanged.
                    AcrescentarCampoCsv(texto, lido.campos[k], dialeto);
                }
                // Line ends alternate between LF and CR LF.
                texto += i % 2 == 0 ? "\n" : "\r\n";
                esperados.push_back(lido);
            }
        EXPECT_EQ(Ler(texto, 0, dialeto.separador), esperados);
        // Pieces of 7 bytes split quotes, separators and CR LF at many different offsets.
        EXPECT_EQ(Ler(texto, 7, dialeto.separador), esperados);
    }
}

}  // namespace
