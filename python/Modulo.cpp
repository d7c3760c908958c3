// The Python module aquatab: the states of the window, in its units, from
// Python numbers or numpy arrays.

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "calc/ErroUso.h"
#include "calc/Processo.h"
#include "platform/Conversoes.h"
#include "platform/Erros.h"
#include "calc/Cupula.h"
#include "calc/Tabelas.h"
#include "calc/Unidades.h"
#include "python/CalculoEmLote.h"

namespace py = pybind11;

namespace {

// ---------------------------------------------------------------------------
// The pairs of estado_par

std::string NomesDosPares()
{
    std::string nomes;
    for (const Par par : TODOS_OS_PARES) {
        if (!nomes.empty())
            nomes += ", ";
        nomes += NomeDoPar(par);
    }
    return nomes;
}

// A NUL would end a message there: it is shown as \\0.
std::string Visivel(std::string_view texto)
{
    // Each character is copied unchanged except NUL, which becomes the two characters backslash
    // and 0. For example, "a\0b" (three characters) comes out as four.
    std::string visivel;
    for (const char c : texto)
        visivel += c == '\0' ? std::string("\\0") : std::string(1, c);
    return visivel;
}

Par ParDeNome(std::string_view nome)
{
    for (const Par par : TODOS_OS_PARES)
        if (nome == NomeDoPar(par))
            return par;
    // The refusal passes the given name through Visivel, so a name that holds a NUL is still shown
    // whole, and it lists every name the loop above accepts.
    throw py::value_error("par desconhecido: '" + Visivel(nome) + "' (use " + NomesDosPares() + ")");
}

// What a call of estado or estado_par computes, refused at once when the
// mode has no driver for the pair.
Chamada NovaChamada(bool porOpcao, Par par, bool exato, bool completo, const Unidades& unidades)
{
    // The mode is padrao unless exato is asked for; porOpcao tells the calculation whether the
    // first argument is an option of the window or a pair.
    Chamada chamada{porOpcao, par, exato ? ModoCalculo::exato : ModoCalculo::padrao, completo, unidades};
    // Refused before Calcular reads any state argument, so a call with arrays fails with
    // ValueError before numpy is imported or any array is built.
    if (exato && !TemModoExato(par))
        throw py::value_error(ERRO_HS_EXATO);
    return chamada;
}

// ---------------------------------------------------------------------------
// Exceptions

// Held for the life of the process (the module keeps them too): nothing of
// the interpreter's may be released by a static destructor after it ends.
struct Excecoes {
    // One handle per module exception. Levantar picks among them by the kind of failure. Erro is
    // the base of ErroCalculo, ErroPontoFlutuante and ErroConversao, and ErroES derives from
    // OSError alone.
    py::handle erro, calculo, pontoFlutuante, conversao, es;
};

Excecoes& Tipos()
{
    // A function-local static, filled in PYBIND11_MODULE before any function of the module can be
    // called; Levantar only reads it. Each handle carries the reference that NovaExcecao released
    // to it.
    static Excecoes tipos;
    return tipos;
}

// PyErr_NewException wants the dotted name "aquatab.<nome>" to set the class's __module__. The
// dict gives the class its __doc__, and bases may hold more than one base class.
py::handle NovaExcecao(py::module_& m, const char* nome, py::tuple bases, const char* descricao)
{
    const std::string completo = std::string("aquatab.") + nome;
    py::dict atributos;
    atributos["__doc__"] = descricao;
    // reinterpret_steal takes over the new reference. A null result means Python has already set
    // an error, which error_already_set carries out as it stands.
    py::object tipo = py::reinterpret_steal<py::object>(
        PyErr_NewException(completo.c_str(), bases.ptr(), atributos.ptr()));
    if (!tipo)
        throw py::error_already_set();
    // The module attribute holds one reference, and release hands the other to the caller as a
    // bare handle, kept in Excecoes for the life of the process.
    m.attr(nome) = tipo;
    return tipo.release();
}

// Maps the failure kind to a module exception. A kind not listed falls back to the base Erro. The
// message is set with PyErr_SetString, and error_already_set makes pybind11 raise exactly that
// Python exception.
[[noreturn]] void Levantar(const ResultadoElemento& r)
{
    using Falha = ResultadoElemento::Falha;
    const Excecoes& t = Tipos();
    PyObject* tipo = t.erro.ptr();
    switch (r.falha) {
    case Falha::calculo: tipo = t.calculo.ptr(); break;
    case Falha::pontoFlutuante: tipo = t.pontoFlutuante.ptr(); break;
    case Falha::conversao: tipo = t.conversao.ptr(); break;
    case Falha::es: tipo = t.es.ptr(); break;
    default: break;
    }
    // PyErr_SetString builds a Python str from the C text at once, so r may go away after the
    // throw.
    PyErr_SetString(tipo, r.mensagem.c_str());
    throw py::error_already_set();
}

// ---------------------------------------------------------------------------
// One state

struct Estado {
    std::array<double, NUMERO_DE_CAMPOS> valores;  // in `unidades`
    std::array<double, NUMERO_DE_CAMPOS> janela;   // the same in the window's units, for processes
    Unidades unidades;
    bool completo;  // the further properties were asked for
    // Read only when completo is true: the further properties refuse, and Repr and ComoDict skip
    // them, when it is false.
    std::array<double, NUMERO_DE_COMPLETOS> completos;
    // The region from the calculation's window state. EstadoDoPython hands it back unchanged when
    // a process is analysed.
    int32_t regiao;
    bool naoConvergiu;
    bool foraDaFaixa;
    bool pressaoLimitada;
    bool temperaturaLimitada;
    std::string avisos;
    std::string diagnostico;
};

// The interpreter's lock, released while a state is computed.
class SemGil {
public:
    // PyEval_SaveThread releases the interpreter's lock and returns the thread state that the
    // destructor restores. No Python object may be touched while one lives. Copies are deleted so
    // the state is restored exactly once.
    SemGil() : estado_(PyEval_SaveThread()) {}
    ~SemGil() { PyEval_RestoreThread(estado_); }
    SemGil(const SemGil&) = delete;
    SemGil& operator=(const SemGil&) = delete;

private:
    PyThreadState* estado_;
};

// Computes one element without the lock. On failure it raises the mapped exception; otherwise it
// copies the result into an Estado once the lock is held again.
Estado UmEstado(const Chamada& chamada, const OpcaoDada& opcao, double a, double b)
{
    ResultadoElemento r;
    {
        // The block closes before Levantar, so the lock is back before any exception object is
        // made. ModosDoHospedeiro lives only around CalcularElemento.
        const SemGil semGil;
        const ModosDoHospedeiro modos;
        CalcularElemento(chamada, opcao, a, b, r);
    }
    if (r.falha != ResultadoElemento::Falha::nenhuma)
        Levantar(r);
    Estado e;
    const EstadoJanela& janela = r.resposta.estado;
    e.valores = r.valores;
    // e.janela keeps the window's own numbers, read through CAMPOS_ESTADO's member pointers in the
    // order of valores. EstadoDoPython can then rebuild the EstadoJanela for a process without
    // converting units back.
    for (std::size_t k = 0; k < NUMERO_DE_CAMPOS; ++k)
        e.janela[k] = static_cast<double>(janela.*CAMPOS_ESTADO[k].membro);
    e.unidades = chamada.unidades;
    e.completo = chamada.completo;
    e.completos = r.completos;
    e.regiao = janela.regiao;
    e.naoConvergiu = janela.naoConvergiu;
    e.foraDaFaixa = janela.foraDaFaixa;
    e.pressaoLimitada = r.resposta.pressaoLimitada;
    e.temperaturaLimitada = r.resposta.temperaturaLimitada;
    // Moved rather than copied, since r is not read again.
    e.avisos = std::move(r.avisos);
    e.diagnostico = std::move(r.diagnostico);
    return e;
}

// ---------------------------------------------------------------------------
// Arrays of states

// The result of an array call: one array per property, all of one shape.
struct Estados {
    // Property name to numpy array, filled by MuitosEstados. The further properties' names are
    // absent when completo was not asked for, which the getters of Estados turn into
    // AttributeError.
    py::dict campos;
    // The broadcast shape of the call's arguments, which every array in campos shares.
    py::tuple forma;
    Unidades unidades;
};

// The names that are not properties of the window's boxes, in the order
// as_dict gives them.
constexpr const char* NOME_REGIAO = "regiao";
constexpr const char* NOME_FALHOU = "falhou";
constexpr const char* NOME_ERRO = "erro";
constexpr const char* NOME_NAO_CONVERGIU = "nao_convergiu";
constexpr const char* NOME_FORA_DA_FAIXA = "fora_da_faixa";
constexpr const char* NOME_PRESSAO_LIMITADA = "pressao_limitada";
constexpr const char* NOME_TEMPERATURA_LIMITADA = "temperatura_limitada";
constexpr const char* NOME_AVISOS = "avisos";
constexpr const char* NOME_DIAGNOSTICO = "diagnostico";

// Looked up at every call with arrays (in sys.modules after the first): plain
// numbers need no numpy, and no static waits on an import that may hand the
// interpreter's lock to another thread.
py::module_ Numpy()
{
    // When numpy cannot be imported, the ImportError reaches the caller as a Python exception, and
    // only calls that need arrays fail.
    return py::module_::import("numpy");
}

// A numpy object array of the shape, "" everywhere but at the given indices.
py::array Textos(const py::tuple& forma, std::vector<std::pair<std::size_t, std::string>>& textos,
                 std::size_t n)
{
    // numpy.empty with dtype object starts every cell at None. celulas is the flat buffer of
    // PyObject pointers, in C order, of the freshly made contiguous array.
    py::array a = Numpy().attr("empty")(forma, py::arg("dtype") = py::dtype("O"));
    auto** celulas = static_cast<PyObject**>(a.mutable_data());
    const py::str vazio("");
    for (std::size_t i = 0; i < n; ++i) {
        // Py_XDECREF drops the cell's previous object before the slot is overwritten. The
        // reference released from the py::object becomes the one the cell owns.
        Py_XDECREF(celulas[i]);
        celulas[i] = py::object(vazio).release().ptr();
    }
    // Each index is a flat C-order position below n, and n must equal the array's size. If two
    // pairs share an index, the later text replaces the earlier one.
    for (auto& [i, texto] : textos) {
        py::str s(texto);
        Py_XDECREF(celulas[i]);
        celulas[i] = s.release().ptr();
    }
    return a;
}

template <class T>
py::array_t<T> Vazio(const py::tuple& forma)
{
    // Converts each dimension of the tuple to ssize_t. The array_t made from that shape is
    // allocated but its contents are not initialized here.
    std::vector<py::ssize_t> dimensoes;
    for (const py::handle d : forma)
        dimensoes.push_back(d.cast<py::ssize_t>());
    return py::array_t<T>(dimensoes);
}

// The kinds of number an argument may hold: numpy's integers and reals.
bool Numerico(char tipo)
{
    // numpy kind codes: 'i' signed integer, 'u' unsigned integer, 'f' floating. Bool ('b'),
    // complex ('c'), object ('O'), strings ('U', 'S') and dates ('M') fall outside.
    return tipo == 'i' || tipo == 'u' || tipo == 'f';
}

// What an argument is, in words, for a refusal.
std::string TipoDe(py::handle x)
{
    // For an array the text names its dtype, as in "array de complex128"; for anything else it is
    // the Python type's name, as in "str".
    if (py::isinstance<py::array>(x))
        return "array de " + py::str(py::array::ensure(x).dtype()).cast<std::string>();
    return py::str(py::type::handle_of(x).attr("__name__")).cast<std::string>();
}

[[noreturn]] void RecusarTipo(const char* nome, py::handle x)
{
    throw py::type_error(std::string(nome) + " deve ser um número (int ou float) ou um array de números, não " +
                         TipoDe(x));
}

// The argument as a numpy array of integers or reals; TypeError naming it for
// anything else: bool, str, bytes, complex, dates, objects.
py::array NumerosDe(const char* nome, py::handle x)
{
    // A Python bool is refused at once, before numpy is looked up.
    if (PyBool_Check(x.ptr()))
        RecusarTipo(nome, x);
    py::array a;
    try {
        // Anything numpy cannot turn into an array becomes the TypeError naming the argument, and
        // numpy's own error is dropped.
        a = Numpy().attr("asarray")(x);
    } catch (const py::error_already_set&) {
        RecusarTipo(nome, x);
    }
    // The kind check refuses what asarray accepted but is not a number: a str gives kind 'U', a
    // complex gives 'c', a list of mixed objects gives 'O'.
    if (!Numerico(a.dtype().kind()))
        RecusarTipo(nome, py::isinstance<py::array>(x) ? py::handle(a) : x);
    return a;
}

// The options of an array call in the widest integer or real numpy type that
// holds them exactly.
const char* TipoDasOpcoes(const py::array& opcao)
{
    // 8-byte unsigned arrays go to uint64, because int64 cannot hold values above 2^63 − 1.
    // Narrower unsigned kinds fit in int64, for example a uint32 of 4000000000. Reals go to
    // float64.
    const char tipo = opcao.dtype().kind();
    if (tipo == 'u' && opcao.dtype().itemsize() == 8)
        return "uint64";
    return tipo == 'f' ? "float64" : "int64";
}

// Broadcasts the three arguments to one shape and copies them contiguously in the types the batch
// reads. It allocates one output array per property and flag, runs CalcularLote without the lock,
// and gathers the arrays into an Estados.
py::object MuitosEstados(const Chamada& chamada, const py::array& opcao, const py::array& a, const py::array& b)
{
    const py::module_ np = Numpy();

    // broadcast_shapes raises ValueError for shapes that do not broadcast, such as (2,) with (3,),
    // before anything is allocated. Shapes (3, 1), (4,) and () give (3, 4).
    const py::tuple forma = np.attr("broadcast_shapes")(opcao.attr("shape"), a.attr("shape"), b.attr("shape"));
    // broadcast_to gives a read-only view with zero strides, and ascontiguousarray copies it into
    // a C-ordered buffer of the dtype. Element i of each input then lines up with element i of
    // every output.
    auto contiguo = [&](const py::array& x, const char* tipo) {
        return py::array(np.attr("ascontiguousarray")(np.attr("broadcast_to")(x, forma), py::arg("dtype") = tipo));
    };
    const std::string tipoOpcao = TipoDasOpcoes(opcao);
    const py::array opcoes = contiguo(opcao, tipoOpcao.c_str());
    const py::array as = contiguo(a, "float64");
    const py::array bs = contiguo(b, "float64");

    EntradasLote entradas;
    // The element count of the broadcast shape, which every input and output shares. A shape with
    // a zero dimension gives n = 0.
    entradas.n = static_cast<std::size_t>(as.size());
    // Only the pointer that matches the dtype chosen by TipoDasOpcoes is set here; the other two
    // are left as EntradasLote has them.
    if (tipoOpcao == "int64")
        entradas.opcoesInteiras = static_cast<const int64_t*>(opcoes.data());
    else if (tipoOpcao == "uint64")
        entradas.opcoesNaturais = static_cast<const uint64_t*>(opcoes.data());
    else
        entradas.opcoesReais = static_cast<const double*>(opcoes.data());
    entradas.a = static_cast<const double*>(as.data());
    entradas.b = static_cast<const double*>(bs.data());

    Estados resultado;
    resultado.forma = forma;
    resultado.unidades = chamada.unidades;
    SaidasLote saidas;
    // The array_t handles are kept in vectors so the numpy buffers stay alive while the batch
    // writes through the pointers in saidas. Growing a vector moves the handles, not the buffers
    // they own.
    std::vector<py::array_t<double>> valores;
    for (std::size_t k = 0; k < NUMERO_DE_CAMPOS; ++k) {
        valores.push_back(Vazio<double>(forma));
        saidas.valores[k] = valores.back().mutable_data();
    }
    std::vector<py::array_t<double>> completos;
    // The further properties get arrays only when asked for. Otherwise completos stays empty and
    // their names are left out of campos.
    if (chamada.completo)
        for (std::size_t k = 0; k < NUMERO_DE_COMPLETOS; ++k) {
            completos.push_back(Vazio<double>(forma));
            saidas.completos[k] = completos.back().mutable_data();
        }
    py::array_t<int32_t> regiao = Vazio<int32_t>(forma);
    saidas.regiao = regiao.mutable_data();
    // flags[0] must be falhou: it is stored on its own just before erro, and the loop below starts
    // at 1 for the rest, keeping the order of the names above.
    std::array<std::pair<const char*, bool* SaidasLote::*>, 5> nomesDosFlags = {{
        {NOME_FALHOU, &SaidasLote::falhou},
        {NOME_NAO_CONVERGIU, &SaidasLote::naoConvergiu},
        {NOME_FORA_DA_FAIXA, &SaidasLote::foraDaFaixa},
        {NOME_PRESSAO_LIMITADA, &SaidasLote::pressaoLimitada},
        {NOME_TEMPERATURA_LIMITADA, &SaidasLote::temperaturaLimitada},
    }};
    std::vector<py::array_t<bool>> flags;
    for (const auto& [nome, membro] : nomesDosFlags) {
        flags.push_back(Vazio<bool>(forma));
        saidas.*membro = flags.back().mutable_data();
    }

    // Ctrl+C is seen between blocks: the threads stop, the arrays are dropped.
    bool completo;
    {
        // The lock is released for the whole batch. The callback retakes it only to poll signals
        // and returns true when a handler, such as Ctrl+C's KeyboardInterrupt, has left an
        // exception pending.
        const py::gil_scoped_release semGil;
        completo = CalcularLote(chamada, entradas, saidas, NucleosDisponiveis(), [] {
            const py::gil_scoped_acquire comGil;
            return PyErr_CheckSignals() != 0;
        });
    }
    // false means the batch was stopped. The exception that PyErr_CheckSignals left pending is
    // raised, and the output arrays are freed with their handles.
    if (!completo)
        throw py::error_already_set();

    for (std::size_t k = 0; k < NUMERO_DE_CAMPOS; ++k)
        resultado.campos[CAMPOS_ESTADO[k].nome] = valores[k];
    for (std::size_t k = 0; k < completos.size(); ++k)
        resultado.campos[CAMPOS_COMPLETOS[k].nome] = completos[k];
    resultado.campos[NOME_REGIAO] = regiao;
    resultado.campos[NOME_FALHOU] = flags[0];
    // erro comes right after falhou. The three text arrays are built from the (index, text) pairs
    // the batch gathered in saidas, with "" in every other cell.
    resultado.campos[NOME_ERRO] = Textos(forma, saidas.erros, entradas.n);
    for (std::size_t k = 1; k < flags.size(); ++k)
        resultado.campos[nomesDosFlags[k].first] = flags[k];
    resultado.campos[NOME_AVISOS] = Textos(forma, saidas.avisos, entradas.n);
    resultado.campos[NOME_DIAGNOSTICO] = Textos(forma, saidas.diagnosticos, entradas.n);
    // py::cast moves the Estados into a new Python object of the class registered in the module's
    // init.
    return py::cast(std::move(resultado));
}

// ---------------------------------------------------------------------------
// Arguments: plain Python numbers take the direct path; anything else goes
// through numpy, and a result of arrays unless every argument is 0-d.

bool NumeroSimples(py::handle x)
{
    // Exact checks only: subclasses of int or float, and bool (a subclass of int), take the numpy
    // path, where bool is refused.
    return PyFloat_CheckExact(x.ptr()) || PyLong_CheckExact(x.ptr());
}

// Builds the conversion refusal for an integer option outside long long with the command line's
// own text parser. Its message is used when TextoParaInteiro throws, and a generic one when it
// accepts the text. Either way ErroConversao is raised.
[[noreturn]] void RecusarOpcao(const std::string& texto)
{
    ResultadoElemento r;
    r.falha = ResultadoElemento::Falha::conversao;
    try {
        TextoParaInteiro(texto);
        r.mensagem = TextoCaixaErro("'" + texto + "' is not a valid integer value");
    } catch (const Erro& e) {
        r.mensagem = TextoCaixaErro(e.what());
    }
    Levantar(r);
}

OpcaoDada OpcaoSimples(py::handle x)
{
    OpcaoDada dada;
    if (PyLong_CheckExact(x.ptr())) {
        // For an int outside long long, such as 2**70, PyLong_AsLongLongAndOverflow sets excesso
        // to +1 or −1 instead of raising, and the int's decimal text is refused.
        int excesso = 0;
        dada.inteiro = PyLong_AsLongLongAndOverflow(x.ptr(), &excesso);
        if (excesso != 0)
            RecusarOpcao(py::str(x).cast<std::string>());
        // For an int only inteiro is set, and dada.tipo keeps OpcaoDada's default.
        return dada;
    }
    // A float option is passed as a real, unchecked here, whether it is whole, fractional or NaN.
    dada.tipo = OpcaoDada::Tipo::real;
    dada.real = PyFloat_AsDouble(x.ptr());
    // −1.0 is both a valid value and PyFloat_AsDouble's error mark; PyErr_Occurred tells the two
    // apart.
    if (dada.real == -1.0 && PyErr_Occurred())
        throw py::error_already_set();
    return dada;
}

double RealSimples(py::handle x)
{
    // Used for exact ints too: an int beyond a double's range, such as 10**400, makes
    // PyFloat_AsDouble raise OverflowError, which is carried out here.
    const double valor = PyFloat_AsDouble(x.ptr());
    if (valor == -1.0 && PyErr_Occurred())
        throw py::error_already_set();
    return valor;
}

// ---------------------------------------------------------------------------
// Units

// The units of a call from its keywords: the system's name, gauge pressures,
// and the atmospheric pressure in the system's pressure unit (None: 1.01325
// bar). TypeError for a name that is not a text or a pressure that is not a
// number, ValueError for an unknown system or a pressure that is not positive.
Unidades UnidadesDe(py::handle nome, bool manometrica, py::handle pressaoAtmosferica)
{
    // PyUnicode_Check also accepts subclasses of str. Anything else is refused before the gauge
    // keywords are looked at.
    if (!PyUnicode_Check(nome.ptr()))
        throw py::type_error("unidades deve ser um texto (bar, si, kpa ou eua), não " + TipoDe(nome));
    // Only absolute bar with no atmosphere given takes this path; "BAR" or a str subclass
    // comparing equal to "bar" also take it.
    if (!manometrica && pressaoAtmosferica.is_none() && PyUnicode_CompareWithASCIIString(nome.ptr(), "bar") == 0)
        return Unidades{};  // the window's, the common case, without a text copied
    // NaN is how FazerUnidades is told "none given". A NaN that the caller passes must therefore
    // be turned into something else, below.
    long double atmosferica = std::numeric_limits<long double>::quiet_NaN();  // the standard atmosphere
    if (!pressaoAtmosferica.is_none()) {
        if (!manometrica)
            throw py::value_error("pressao_atmosferica só vale com manometrica=True");
        // bool, objects without the number protocol, and complex are refused as TypeError before
        // any conversion.
        if (PyBool_Check(pressaoAtmosferica.ptr()) || !PyNumber_Check(pressaoAtmosferica.ptr()) ||
            PyComplex_Check(pressaoAtmosferica.ptr()))
            throw py::type_error("pressao_atmosferica deve ser um número, não " + TipoDe(pressaoAtmosferica));
        // Accepts any object PyFloat_AsDouble can convert, such as a numpy float64. An int too
        // large for a double raises OverflowError here.
        const double dada = RealSimples(pressaoAtmosferica);
        if (std::isnan(dada)) {
            atmosferica = -1.0L;  // refused, not taken for "none given"
        } else if (std::isfinite(dada)) {
            // As if typed, as the command line reads it.
            atmosferica = ComoDigitado(dada);
        } else {
            // An infinite pressure is passed on as it is.
            atmosferica = dada;
        }
    }
    try {
        // The name goes through Visivel, so a NUL in it shows in the refusal. An ErroUso from
        // reading the name or from FazerUnidades becomes ValueError with the same message.
        return FazerUnidades(LerSistemaUnidades(Visivel(nome.cast<std::string>())), manometrica, atmosferica);
    } catch (const ErroUso& erro) {
        throw py::value_error(erro.what());
    }
}

// The atmospheric pressure of gauge pressures in the system's own (absolute) unit.
double PressaoAtmosferica(const Unidades& u)
{
    // Converts the atmosphere kept in bar to the system's pressure unit through an absolute copy
    // of the units, so the value is not shifted by its own gauge offset. For example, 1.01325 bar
    // in kpa gives 101.325.
    return static_cast<double>(
        DaJanela(Grandeza::pressao, u.pressaoAtmosfericaBar, Unidades{u.sistema, false, u.pressaoAtmosfericaBar}));
}

bool MesmasUnidades(const Unidades& a, const Unidades& b)
{
    // Absolute units compare equal whatever atmosphere they carry. Gauge units also need the same
    // atmosphere in bar, compared exactly as doubles.
    return a.sistema == b.sistema && a.manometrica == b.manometrica &&
           (!a.manometrica || a.pressaoAtmosfericaBar == b.pressaoAtmosfericaBar);
}

// The units as a repr shows them: unidades='eua', and the gauge's atmosphere when gauge.
std::string TextoDasUnidades(const Unidades& u)
{
    // For absolute bar units the text is just unidades='bar'. The gauge part is added only when
    // manometrica is set.
    std::string texto = "unidades='" + std::string(NomeDoSistema(u.sistema)) + "'";
    if (u.manometrica)
        texto += ", manometrica=True, pressao_atmosferica=" +
                 py::repr(py::float_(PressaoAtmosferica(u))).cast<std::string>();
    return texto;
}

// Plain Python numbers take the direct path; anything else goes through
// numpy, and gives arrays unless every argument is 0-d.
py::object Calcular(const Chamada& chamada, const char* nomeOpcao, py::handle opcao, const char* nomeA, py::handle a,
                    const char* nomeB, py::handle b)
{
    // All three exact ints or floats: numpy is not imported, and a single Estado comes back.
    if (NumeroSimples(opcao) && NumeroSimples(a) && NumeroSimples(b))
        return py::cast(UmEstado(chamada, OpcaoSimples(opcao), RealSimples(a), RealSimples(b)));

    const py::array opcoes = NumerosDe(nomeOpcao, opcao);
    // a and b become float64 at once. Integers above 2^53 are rounded by astype.
    const py::array as = py::array(NumerosDe(nomeA, a).attr("astype")("float64"));
    const py::array bs = py::array(NumerosDe(nomeB, b).attr("astype")("float64"));
    // Any argument with a dimension gives an Estados, even of size 1: estado(1, [80], 480) returns
    // arrays of shape (1,).
    if (opcoes.ndim() > 0 || as.ndim() > 0 || bs.ndim() > 0)
        return MuitosEstados(chamada, opcoes, as, bs);
    // Here all three are 0-d, for example numpy scalars, and one Estado results. The option keeps
    // its signed, unsigned or real kind.
    OpcaoDada dada;
    const std::string tipo = TipoDasOpcoes(opcoes);
    if (tipo == "int64") {
        // item() turns the 0-d array into a Python number, which the cast then reads.
        dada.inteiro = opcoes.attr("item")().cast<int64_t>();
    } else if (tipo == "uint64") {
        dada.tipo = OpcaoDada::Tipo::natural;
        dada.natural = opcoes.attr("item")().cast<uint64_t>();
    } else {
        dada.tipo = OpcaoDada::Tipo::real;
        dada.real = opcoes.attr("item")().cast<double>();
    }
    return py::cast(UmEstado(chamada, dada, as.attr("item")().cast<double>(), bs.attr("item")().cast<double>()));
}

// ---------------------------------------------------------------------------
// Texts

std::string Repr(const Estado& e)
{
    // Writes every base field, the further ones only when completo, then the region, only the
    // flags that are true and only texts that are not empty; a plain state ends with its regiao
    // and ")".
    std::string texto = "Estado(" + TextoDasUnidades(e.unidades) + ", ";
    for (std::size_t k = 0; k < NUMERO_DE_CAMPOS; ++k) {
        texto += CAMPOS_ESTADO[k].nome;
        texto += '=';
        texto += py::repr(py::float_(e.valores[k])).cast<std::string>();
        texto += ", ";
    }
    if (e.completo)
        for (std::size_t k = 0; k < NUMERO_DE_COMPLETOS; ++k) {
            texto += CAMPOS_COMPLETOS[k].nome;
            texto += '=';
            texto += py::repr(py::float_(e.completos[k])).cast<std::string>();
            texto += ", ";
        }
    texto += "regiao=" + std::to_string(e.regiao);
    const std::pair<const char*, bool> flags[] = {{NOME_NAO_CONVERGIU, e.naoConvergiu},
                                                  {NOME_FORA_DA_FAIXA, e.foraDaFaixa},
                                                  {NOME_PRESSAO_LIMITADA, e.pressaoLimitada},
                                                  {NOME_TEMPERATURA_LIMITADA, e.temperaturaLimitada}};
    for (const auto& [nome, ligado] : flags)
        if (ligado)
            texto += std::string(", ") + nome + "=True";
    if (!e.avisos.empty())
        texto += ", avisos=" + py::repr(py::str(e.avisos)).cast<std::string>();
    if (!e.diagnostico.empty())
        texto += ", diagnostico=" + py::repr(py::str(e.diagnostico)).cast<std::string>();
    return texto + ")";
}

py::dict ComoDict(const Estado& e)
{
    // Unlike Repr, every flag and both texts are present even when false or empty. The further
    // properties appear only with completo.
    py::dict d;
    for (std::size_t k = 0; k < NUMERO_DE_CAMPOS; ++k)
        d[CAMPOS_ESTADO[k].nome] = e.valores[k];
    if (e.completo)
        for (std::size_t k = 0; k < NUMERO_DE_COMPLETOS; ++k)
            d[CAMPOS_COMPLETOS[k].nome] = e.completos[k];
    d[NOME_REGIAO] = e.regiao;
    d[NOME_NAO_CONVERGIU] = e.naoConvergiu;
    d[NOME_FORA_DA_FAIXA] = e.foraDaFaixa;
    d[NOME_PRESSAO_LIMITADA] = e.pressaoLimitada;
    d[NOME_TEMPERATURA_LIMITADA] = e.temperaturaLimitada;
    d[NOME_AVISOS] = e.avisos;
    d[NOME_DIAGNOSTICO] = e.diagnostico;
    return d;
}

// The module's docstring, returned by help(aquatab) and aquatab.__doc__.
constexpr char DOC_MODULO[] = R"(Propriedades termodinâmicas da água e do vapor, nas unidades da janela.

Os estados vêm do mesmo núcleo do programa AquaTab (equação fundamental de
Keenan, Keyes, Hill e Moore, 1969), do ponto triplo a 190 bar e 1300 °C.
Unidades: pressão em bar, temperatura em °C, entalpia e energia em kJ/kg,
entropia em kJ/(kg K), volume em m³/kg; ou, com unidades="si", MPa e K;
"kpa", kPa; "eua", psia, °F, BTU/lbm, BTU/(lbm °F) e ft³/lbm. Com
manometrica=True as pressões dadas e mostradas são manométricas.

    >>> import aquatab
    >>> e = aquatab.estado(1, 80, 480)      # opção 1: pressão e temperatura
    >>> e.entalpia, e.regiao
    (3348.346790299859, 4)

Os argumentos podem ser arrays do numpy (com broadcasting): o resultado é então
um objeto Estados com um array por propriedade; um elemento que falha tem NaN,
falhou = True e a mensagem em erro, sem exceção.
)";

// Its first line stands as the signature, since function signatures are turned off in the module's
// init.
constexpr char DOC_ESTADO[] =
    R"(estado(opcao: int | ArrayLike, pressao_bar: float | ArrayLike, valor: float | ArrayLike, *, exato: bool = False, completo: bool = False, unidades: str = "bar", manometrica: bool = False, pressao_atmosferica: float | None = None) -> Estado | Estados

O estado de uma opção da janela.

opcao: 1 (pressão e temperatura), 2 (pressão e entalpia), 3 (pressão e entropia)
    ou 4 (pressão e título).
pressao_bar: pressão em bar, do ponto triplo a 190 bar (acima de 190 bar o
    cálculo é feito a 190 bar, com pressao_limitada).
valor: a segunda propriedade da opção: °C, kJ/kg, kJ/(kg K) ou título (0 a 1);
    acima de 1300 °C a temperatura é tomada como 1300 °C (temperatura_limitada).

Com números, devolve um Estado ou levanta a exceção com a mensagem da janela:
ErroCalculo (ValueError), por exemplo "Pressão fora da faixa aceita (do ponto
triplo a 190 bar).", ErroPontoFlutuante (ValueError, FloatingPointError),
ErroConversao (ValueError) para NaN, infinito ou opção não inteira, ErroES
(OSError).

Com arrays, calcula todos os elementos em todos os núcleos, sem o GIL, e
devolve um Estados; os elementos que falham não levantam exceção.

exato=True resolve as mesmas equações até a precisão da máquina (derivadas
analíticas), com pressões até 1000 bar (metatitulo NaN onde as fases
saturadas não existem: acima de 220,50 bar). completo=True acrescenta cp, cv,
velocidade_som, compressibilidade, expansividade, joule_thomson, viscosidade,
condutividade, prandtl, expoente_isentropico, viscosidade_cinematica,
difusividade_termica e constante_dieletrica (NaN na mistura saturada),
exergia_fluxo e exergia_sistema (com sinal), massa_especifica, helmholtz e
gibbs (em todo estado) e tensao_superficial (só no estado saturado), nas
unidades da linha de comando.

unidades: o sistema dos números dados e mostrados, como --unidades da linha de
comando: "bar" (bar, °C, kJ/kg, kJ/(kg K), m³/kg), "si" (MPa, K), "kpa" (kPa,
°C) ou "eua" (psia, °F, BTU/lbm, BTU/(lbm °F), ft³/lbm); o cálculo é o mesmo,
convertido só na entrada e na saída, e as mensagens dão os limites nessas
unidades. manometrica=True: a pressão dada e mostrada é p − pressao_atmosferica
(na unidade de pressão do sistema; None: 1,01325 bar). Outro sistema levanta
ValueError.
)";

std::string DocEstadoPar()
{
    std::string doc =
        "estado_par(par: str, a: float | ArrayLike, b: float | ArrayLike, *, exato: bool = False, "
        "completo: bool = False, unidades: str = \"bar\", manometrica: bool = False, pressao_atmosferica: "
        "float | None = None) -> Estado | Estados\n\n"
        "O estado dado por um par de propriedades, com os mesmos resultados e erros de estado().\n"
        "As unidades abaixo são as de bar; com unidades, as do sistema (veja estado()).\n\n"
        "Pares:\n";
    for (const Par par : TODOS_OS_PARES)
        doc.append("    ").append(NomeDoPar(par)).append(": ").append(DescricaoDoPar(par)).append("\n");
    doc += "\nOutro par levanta ValueError \"par desconhecido\".\n";
    return doc;
}

// ---------------------------------------------------------------------------
// Steam tables

// A table as arrays by the command line's column names, in its row order.
struct Tabela {
    // Column name to a 1-D numpy array of length linhas, in the order the columns are inserted.
    // __getitem__ and como_dict read it.
    py::dict colunas;
    std::size_t linhas = 0;
    Unidades unidades;  // of its numbers, which its column names also say
};

std::vector<double> Lista(const char* nome, py::handle valores)
{
    // Any shape is flattened in C order: [[1, 2], [3, 4]] gives 1, 2, 3, 4, and a scalar gives one
    // value. Non-numeric input raises TypeError naming the argument.
    const py::array a = NumerosDe(nome, valores).attr("astype")("float64");
    // ravel gives a contiguous 1-D array, view or copy, which plano holds while its data is copied
    // out.
    const py::array plano = a.attr("ravel")();
    const auto* dados = static_cast<const double*>(plano.data());
    return std::vector<double>(dados, dados + plano.size());
}

// The dome as the diagrams draw it: pressures below 190 bar, steps above.
constexpr int PRESSOES_DA_CUPULA = 160;
constexpr int PASSOS_DO_TOPO_DA_CUPULA = 40;

// Runs the table without the lock and collects rows through the callback. It then builds one numpy
// array per column, region as int32, and warnings and errors as object arrays.
Tabela CalcularTabelaPython(PedidoTabela pedido)
{
    std::vector<LinhaTabela> linhas;
    std::string recusa;
    {
        const py::gil_scoped_release semGil;
        const ModosDoHospedeiro modos;
        try {
            CalcularTabela(pedido, [&](const LinhaTabela& l) { linhas.push_back(l); });
        } catch (const ErroUso& erro) {
            recusa = erro.what();
        }
    }
    if (!recusa.empty())
        throw py::value_error(recusa);
    // The first colunas.size() names are the double columns; the next one is the region when
    // comRegiao; the last two name the warning and error columns.
    const std::vector<std::string> nomes = ColunasDaTabela(pedido.tipo, pedido.completo, pedido.unidades);
    const std::size_t n = linhas.size();
    const std::size_t numeros = CamposCalculados(pedido.tipo, pedido.completo);
    const bool comRegiao = pedido.tipo == TipoTabela::superaquecido;
    constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();
    Tabela tabela;
    tabela.linhas = n;
    tabela.unidades = pedido.unidades;
    const py::tuple forma = py::make_tuple(n);
    std::vector<py::array_t<double>> colunas;
    // For the superheated table one computed field is the region, kept in its own int32 array, so
    // there is one double column fewer: numeros of 8 gives 2 + 8 − 1 = 9.
    for (std::size_t k = 0; k < 2 + numeros - (comRegiao ? 1 : 0); ++k)
        colunas.push_back(Vazio<double>(forma));
    py::array_t<int32_t> regiao = Vazio<int32_t>(forma);
    std::vector<std::pair<std::size_t, std::string>> avisos, erros;
    for (std::size_t i = 0; i < n; ++i) {
        const LinhaTabela& l = linhas[i];
        for (std::size_t k = 0; k < 2; ++k)
            colunas[k].mutable_data()[i] = l.dados[k] ? *l.dados[k] : NAN_;
        for (std::size_t k = 2; k < colunas.size(); ++k)
            colunas[k].mutable_data()[i] = l.falhou ? NAN_ : l.numeros[k - 2];
        regiao.mutable_data()[i] = l.regiao;
        if (!l.aviso.empty())
            avisos.emplace_back(i, l.aviso);
        if (!l.erro.empty())
            erros.emplace_back(i, l.erro);
    }
    for (std::size_t k = 0; k < colunas.size(); ++k)
        tabela.colunas[py::str(nomes[k])] = colunas[k];
    if (comRegiao)
        tabela.colunas[py::str(nomes[colunas.size()])] = regiao;
    tabela.colunas[py::str(nomes[nomes.size() - 2])] = Textos(forma, avisos, n);
    tabela.colunas[py::str(nomes[nomes.size() - 1])] = Textos(forma, erros, n);
    return tabela;
}

// ---------------------------------------------------------------------------
// Processes and cycles

// The state as the calculate path gave it, back from the module's Estado.
EstadoJanela EstadoDoPython(const Estado& e)
{
    // Zero-initialises the state, then writes back the window-unit values kept in e.janela, so the
    // process sees the state as the calculation gave it, whatever units the Estado shows.
    EstadoJanela janela{};
    for (std::size_t k = 0; k < NUMERO_DE_CAMPOS; ++k)
        janela.*CAMPOS_ESTADO[k].membro = e.janela[k];
    janela.regiao = e.regiao;
    janela.naoConvergiu = e.naoConvergiu;
    janela.foraDaFaixa = e.foraDaFaixa;
    return janela;
}

Estado EstadoParaPython(const EstadoJanela& janela, const Unidades& unidades)
{
    // Used for a process's isentropic state. Its values are in the call's units; completo is
    // false, so the further properties refuse; the limit flags are false and diagnostico is empty.
    Estado e{};
    e.valores = ValoresNasUnidades(janela, unidades);
    for (std::size_t k = 0; k < NUMERO_DE_CAMPOS; ++k)
        e.janela[k] = static_cast<double>(janela.*CAMPOS_ESTADO[k].membro);
    e.unidades = unidades;
    e.completo = false;
    e.regiao = janela.regiao;
    e.naoConvergiu = janela.naoConvergiu;
    e.foraDaFaixa = janela.foraDaFaixa;
    e.pressaoLimitada = false;
    e.temperaturaLimitada = false;
    // The window state's warnings, joined by "; " and rewritten into the call's units.
    e.avisos = MensagemNasUnidades(TextoDosAvisos(janela, "; "), unidades);
    return e;
}

// An argument that must be an Estado; TypeError naming it otherwise.
const Estado& EstadoDoArgumento(const std::string& nome, py::handle x)
{
    // Only the registered class passes. The reference returned points into the Python object, so
    // the caller must keep that object alive while it reads the state.
    if (!py::isinstance<Estado>(x))
        throw py::type_error(nome + " deve ser um aquatab.Estado (de estado ou estado_par), não " + TipoDe(x));
    return x.cast<const Estado&>();
}

// The units of a process or a cycle: those given, or else those of its
// states, which must then all have the same.
Unidades UnidadesDosEstados(py::handle nome, bool manometrica, py::handle pressaoAtmosferica,
                            const std::vector<const Estado*>& estados)
{
    // Explicit units win, even when the states differ in units.
    if (!nome.is_none())
        return UnidadesDe(nome, manometrica, pressaoAtmosferica);
    // Gauge keywords without unidades are refused rather than ignored.
    if (manometrica || !pressaoAtmosferica.is_none())
        throw py::value_error("manometrica e pressao_atmosferica valem com unidades (sem unidades, as dos estados)");
    // estados must not be empty, since front() is read. processo passes two states, and ciclo
    // calls this only with a non-empty list.
    const Unidades& primeiras = estados.front()->unidades;
    for (const Estado* e : estados)
        if (!MesmasUnidades(e->unidades, primeiras))
            throw py::value_error("os estados estão em unidades diferentes (" + TextoDasUnidades(primeiras) + "; " +
                                  TextoDasUnidades(e->unidades) + "): diga em quais mostrar com unidades=");
    return primeiras;
}

std::string Juntar(const std::vector<std::string>& textos, const Unidades& unidades)
{
    std::string junto;
    for (const std::string& t : textos)
        junto += (junto.empty() ? "" : "; ") + t;
    return MensagemNasUnidades(junto, unidades);
}

// A process as the module shows it, in the units of the call. Energy and
// entropy have the same zero in every system (the reference state of the
// equation), so a change converts as a value does.
struct ProcessoPython {
    Processo processo;
    Unidades unidades;
    py::object isentropico;  // Estado or None

    // A difference is converted just as a value is, through DaJanela with the call's units.
    double Energia(double valor) const { return static_cast<double>(DaJanela(Grandeza::energia, valor, unidades)); }
    double Entropia(double valor) const
    {
        return static_cast<double>(DaJanela(Grandeza::entropia, valor, unidades));
    }
};

ProcessoPython ParaPython(const Processo& p, const Unidades& unidades)
{
    // The isentropic state is made into a Python Estado once here, or None, so the property
    // returns the same object on each access.
    return {p, unidades, p.temIsentropico ? py::cast(EstadoParaPython(p.isentropico, unidades)) : py::none()};
}

struct CicloPython {
    Ciclo ciclo;
    Unidades unidades;
    py::list processos;

    double Energia(double valor) const { return static_cast<double>(DaJanela(Grandeza::energia, valor, unidades)); }
};

constexpr char DOC_PROCESSO[] =
    R"(processo(e1: Estado, e2: Estado, *, exato: bool = False, unidades: str | None = None, manometrica: bool = False, pressao_atmosferica: float | None = None) -> Processo

O processo de uma corrente em regime permanente do estado e1 ao estado e2: Δh, Δs,
Δu e a variação da exergia de fluxo (Δh − T0 Δs, T0 = 298,15 K). Quando a pressão
cai (turbina, bocal) ou sobe (bomba, compressor), o estado isentrópico na pressão de
e2 com a entropia de e1 (opção 3) e a eficiência isentrópica. Uma figura duvidosa
(estado com aviso, eficiência fora de 0 a 1) é dita em avisos.

Os números e o estado isentrópico vêm nas unidades dos estados (as mesmas nos
dois), ou nas de unidades, manometrica e pressao_atmosferica quando dadas.
)";

constexpr char DOC_CICLO[] =
    R"(ciclo(estados: Sequence[Estado], *, exato: bool = False, unidades: str | None = None, manometrica: bool = False, pressao_atmosferica: float | None = None) -> Ciclo

O ciclo de uma sequência fechada de estados (três ou mais, o último no estado do
primeiro), em regime permanente: os processos a pressão constante trocam calor
(q = Δh), os demais são máquinas adiabáticas (w = −Δh). Calor recebido e rejeitado,
trabalho líquido, eficiência térmica e razão de trabalho reverso, em kJ/kg (BTU/lbm
em eua): nas unidades dos estados (as mesmas em todos), ou nas de unidades quando
dadas. Uma sequência que não fecha levanta ValueError.
)";

void RegistrarProcessos(py::module_& m)
{
    // The properties convert from the window's numbers on each access. The efficiency and the tipo
    // need no conversion.
    py::class_<ProcessoPython>(m, "Processo",
                               "Um processo de escoamento de um estado a outro, em kJ/kg e kJ/(kg K) (BTU/lbm e "
                               "BTU/(lbm °F) em eua).")
        .def_property_readonly("unidades", [](const ProcessoPython& p) { return NomeDoSistema(p.unidades.sistema); },
                               "o sistema de unidades dos números: bar, si, kpa ou eua")
        .def_property_readonly("tipo", [](const ProcessoPython& p) { return NomeDoTipo(p.processo.tipo); },
                               "\"expansão\", \"compressão\" ou \"pressão constante\"")
        .def_property_readonly("dh", [](const ProcessoPython& p) { return p.Energia(p.processo.dh); }, "h2 − h1, kJ/kg")
        .def_property_readonly("ds", [](const ProcessoPython& p) { return p.Entropia(p.processo.ds); }, "s2 − s1, kJ/(kg K)")
        .def_property_readonly("du", [](const ProcessoPython& p) { return p.Energia(p.processo.du); }, "u2 − u1, kJ/kg")
        .def_property_readonly("dexergia", [](const ProcessoPython& p) { return p.Energia(p.processo.dExergia); },
                               "variação da exergia de fluxo, Δh − T0 Δs, kJ/kg")
        .def_property_readonly("estado_isentropico", [](const ProcessoPython& p) { return p.isentropico; },
                               "o estado na pressão de e2 com a entropia de e1 (None a pressão constante)")
        .def_property_readonly("dh_isentropico",
                               [](const ProcessoPython& p) {
                                   // NaN when the process has no isentropic state, as at constant
                                   // pressure.
                                   return p.processo.temIsentropico ? p.Energia(p.processo.dhIsentropico)
                                                                    : std::numeric_limits<double>::quiet_NaN();
                               },
                               "h2s − h1, kJ/kg (NaN sem estado isentrópico)")
        .def_property_readonly("eficiencia_isentropica", [](const ProcessoPython& p) { return p.processo.eficiencia; },
                               "(h1 − h2)/(h1 − h2s) na expansão, (h2s − h1)/(h2 − h1) na compressão; NaN sem ela")
        .def_property_readonly("avisos",
                               [](const ProcessoPython& p) { return Juntar(p.processo.avisos, p.unidades); },
                               "o que torna uma figura duvidosa, separado por \"; \" (vazio sem avisos)")
        .def("__repr__", [](const ProcessoPython& p) {
            // Shows the units, the tipo, dh in the call's units and the efficiency.
            return "Processo(" + TextoDasUnidades(p.unidades) + ", tipo='" + std::string(NomeDoTipo(p.processo.tipo)) +
                   "', dh=" + py::repr(py::float_(p.Energia(p.processo.dh))).cast<std::string>() +
                   ", eficiencia_isentropica=" + py::repr(py::float_(p.processo.eficiencia)).cast<std::string>() +
                   ")";
        });

    py::class_<CicloPython>(m, "Ciclo",
                            "Um ciclo em regime permanente, por unidade de massa, em kJ/kg (BTU/lbm em eua).")
        .def_property_readonly("unidades", [](const CicloPython& c) { return NomeDoSistema(c.unidades.sistema); },
                               "o sistema de unidades dos números: bar, si, kpa ou eua")
        .def_property_readonly("processos", [](const CicloPython& c) { return c.processos; },
                               "os processos de cada estado ao seguinte")
        .def_property_readonly("calor_recebido", [](const CicloPython& c) { return c.Energia(c.ciclo.calorRecebido); },
                               "soma dos q > 0, kJ/kg")
        .def_property_readonly("calor_rejeitado", [](const CicloPython& c) { return c.Energia(c.ciclo.calorRejeitado); },
                               "soma dos −q dos q < 0, kJ/kg")
        .def_property_readonly("trabalho_produzido", [](const CicloPython& c) { return c.Energia(c.ciclo.trabalhoProduzido); },
                               "soma dos w > 0 (turbinas), kJ/kg")
        .def_property_readonly("trabalho_consumido", [](const CicloPython& c) { return c.Energia(c.ciclo.trabalhoConsumido); },
                               "soma dos −w dos w < 0 (bombas), kJ/kg")
        .def_property_readonly("trabalho_liquido", [](const CicloPython& c) { return c.Energia(c.ciclo.trabalhoLiquido); },
                               "trabalho produzido − consumido, kJ/kg")
        .def_property_readonly("eficiencia", [](const CicloPython& c) { return c.ciclo.eficiencia; },
                               "eficiência térmica: trabalho líquido / calor recebido (NaN sem calor recebido)")
        .def_property_readonly("razao_trabalho_reverso",
                               [](const CicloPython& c) { return c.ciclo.razaoTrabalhoReverso; },
                               "trabalho consumido / produzido (NaN sem trabalho produzido)")
        .def_property_readonly("avisos", [](const CicloPython& c) { return Juntar(c.ciclo.avisos, c.unidades); },
                               "o que torna uma figura duvidosa, separado por \"; \" (vazio sem avisos)")
        .def("__repr__", [](const CicloPython& c) {
            // The count of states is the count of processes plus one.
            return "Ciclo(" + TextoDasUnidades(c.unidades) + ", estados=" + std::to_string(c.ciclo.processos.size() + 1) +
                   ", eficiencia=" + py::repr(py::float_(c.ciclo.eficiencia)).cast<std::string>() + ")";
        });
    m.attr("HIPOTESE_DO_CICLO") = HIPOTESE_DO_CICLO;

    m.def(
        "processo",
        [](py::handle e1, py::handle e2, bool exato, py::handle unidades, bool manometrica,
           py::handle pressaoAtmosferica) {
            // Both arguments are checked before the units, so a wrong type is reported before any
            // refusal of units.
            const Estado& a = EstadoDoArgumento("e1", e1);
            const Estado& b = EstadoDoArgumento("e2", e2);
            const Unidades u = UnidadesDosEstados(unidades, manometrica, pressaoAtmosferica, {&a, &b});
            // Copied into EstadoJanela while the lock is held, since the Estado objects live in
            // Python memory.
            const EstadoJanela ja = EstadoDoPython(a), jb = EstadoDoPython(b);
            Processo p;
            {
                const SemGil semGil;
                const ModosDoHospedeiro modos;
                // exato chooses the mode of this analysis, apart from the modes the two states
                // were computed with.
                p = AnalisarProcesso(ja, jb, exato ? ModoCalculo::exato : ModoCalculo::padrao);
            }
            return ParaPython(p, u);
        },
        py::arg("e1"), py::arg("e2"), py::kw_only(), py::arg("exato") = false, py::arg("unidades") = py::none(),
        py::arg("manometrica") = false, py::arg("pressao_atmosferica") = py::none(), DOC_PROCESSO);

    m.def(
        "ciclo",
        [](py::handle sequencia, bool exato, py::handle unidades, bool manometrica, py::handle pressaoAtmosferica) {
            // A str is a sequence but is refused, as is anything without the sequence protocol,
            // such as a set or a generator.
            if (!PySequence_Check(sequencia.ptr()) || PyUnicode_Check(sequencia.ptr()))
                throw py::type_error("estados deve ser uma sequência de aquatab.Estado, não " + TipoDe(sequencia));
            const py::sequence lista = py::reinterpret_borrow<py::sequence>(sequencia);
            std::vector<py::object> itens;  // held while their states are read
            std::vector<const Estado*> dados;
            // Items are read through the sequence protocol and kept in itens, since a sequence may
            // make new objects on access and dados points into them.
            for (std::size_t i = 0; i < lista.size(); ++i) {
                itens.push_back(lista[i]);
                dados.push_back(&EstadoDoArgumento("estados[" + std::to_string(i) + "]", itens.back()));
            }
            CicloPython c;
            // An empty sequence still gets units, bar unless given, so any refusal from
            // AnalisarCiclo can be worded in them.
            c.unidades = dados.empty() ? UnidadesDe(unidades.is_none() ? py::str("bar") : unidades, manometrica,
                                                    pressaoAtmosferica)
                                       : UnidadesDosEstados(unidades, manometrica, pressaoAtmosferica, dados);
            std::vector<EstadoJanela> estados;
            for (const Estado* e : dados)
                estados.push_back(EstadoDoPython(*e));
            std::string recusa;
            {
                const SemGil semGil;
                const ModosDoHospedeiro modos;
                try {
                    c.ciclo = AnalisarCiclo(estados, exato ? ModoCalculo::exato : ModoCalculo::padrao);
                } catch (const ErroUso& erro) {
                    recusa = erro.what();
                }
            }
            if (!recusa.empty())
                throw py::value_error(MensagemNasUnidades(recusa, c.unidades));
            // Each process is wrapped in the cycle's units after the lock is back, so the list
            // holds Python objects made with the lock held.
            for (const Processo& p : c.ciclo.processos)
                c.processos.append(py::cast(ParaPython(p, c.unidades)));
            return c;
        },
        py::arg("estados"), py::kw_only(), py::arg("exato") = false, py::arg("unidades") = py::none(),
        py::arg("manometrica") = false, py::arg("pressao_atmosferica") = py::none(), DOC_CICLO);
}

// The units an Estado or an Estados carries, as attributes.
template <class T>
void DefinirUnidades(py::class_<T>& classe)
{
    // Shared by Estado, Estados and Tabela, each of which has a unidades member.
    classe
        .def_property_readonly(
            "unidades", [](const T& e) { return NomeDoSistema(e.unidades.sistema); },
            "o sistema de unidades dos valores: bar, si, kpa ou eua")
        .def_property_readonly(
            "manometrica", [](const T& e) { return e.unidades.manometrica; },
            "a pressão é manométrica: p − pressao_atmosferica")
        .def_property_readonly(
            "pressao_atmosferica", [](const T& e) { return PressaoAtmosferica(e.unidades); },
            "a pressão atmosférica das pressões manométricas, absoluta, na unidade de pressão do sistema");
}

}  // namespace

PYBIND11_MODULE(aquatab, m)
{
    py::options opcoes;
    // pybind11 does not prepend its own generated signatures, so the first line written in each
    // docstring stands as the signature.
    opcoes.disable_function_signatures();
    m.doc() = DOC_MODULO;

    // Erro is made first because the other three that derive from it take it as a base.
    // ErroPontoFlutuante also derives from FloatingPointError, and ErroES from OSError alone.
    Excecoes& t = Tipos();
    t.erro = NovaExcecao(m, "Erro", py::make_tuple(py::handle(PyExc_ValueError)),
                         "Um cálculo que não dá um estado; a mensagem é a da janela.");
    t.calculo = NovaExcecao(m, "ErroCalculo", py::make_tuple(t.erro),
                            "Pressão ou opção fora da faixa, título fora de 0 a 1, sistema singular, ...");
    t.pontoFlutuante =
        NovaExcecao(m, "ErroPontoFlutuante", py::make_tuple(t.erro, py::handle(PyExc_FloatingPointError)),
                    "Operação inválida, divisão por zero ou estouro durante o cálculo.");
    t.conversao = NovaExcecao(m, "ErroConversao", py::make_tuple(t.erro),
                              "Um número que a janela não aceitaria (NaN, infinito, opção não inteira).");
    t.es = NovaExcecao(m, "ErroES", py::make_tuple(py::handle(PyExc_OSError)),
                       "O canal de diagnóstico não pode ser usado (\"I/O error 103.\").");

    py::class_<Estado> estado(m, "Estado", "Um estado, nas unidades da chamada (unidades; por omissão as da janela).");
    // Each getter captures k by value, so each reads its own slot.
    for (std::size_t k = 0; k < NUMERO_DE_CAMPOS; ++k)
        estado.def_property_readonly(
            CAMPOS_ESTADO[k].nome, [k](const Estado& e) { return e.valores[k]; }, CAMPOS_ESTADO[k].descricao);
    for (std::size_t k = 0; k < NUMERO_DE_COMPLETOS; ++k)
        estado.def_property_readonly(
            CAMPOS_COMPLETOS[k].nome,
            [k](const Estado& e) {
                // Without completo the further properties raise AttributeError instead of
                // returning unset values.
                if (!e.completo)
                    throw py::attribute_error(std::string(CAMPOS_COMPLETOS[k].nome) +
                                              ": calculado só com completo=True");
                return e.completos[k];
            },
            (std::string(CAMPOS_COMPLETOS[k].descricao) + " (com completo=True; NaN onde não é definido)").c_str());
    estado
        .def_readonly(NOME_REGIAO, &Estado::regiao,
                      "1 líquido comprimido, 2 mistura saturada, 3 vapor superaquecido, 4 acima de 374,136 °C")
        .def_readonly(NOME_NAO_CONVERGIU, &Estado::naoConvergiu,
                      "o cálculo não convergiu: os valores são a última aproximação")
        .def_readonly(NOME_FORA_DA_FAIXA, &Estado::foraDaFaixa,
                      "temperatura fora de 0 a 1300 °C: os valores são extrapolados")
        .def_readonly(NOME_PRESSAO_LIMITADA, &Estado::pressaoLimitada, "pressão acima de 190 bar, calculada a 190 bar")
        .def_readonly(NOME_TEMPERATURA_LIMITADA, &Estado::temperaturaLimitada,
                      "temperatura acima de 1300 °C, calculada a 1300 °C")
        .def_readonly(NOME_AVISOS, &Estado::avisos, "os avisos do estado, separados por \"; \" (vazio sem avisos)")
        .def_readonly(NOME_DIAGNOSTICO, &Estado::diagnostico,
                      "as linhas de diagnóstico do cálculo, separadas por \"; \" (vazio sem linhas)")
        .def("como_dict", &ComoDict, "como_dict() -> dict[str, float | int | bool | str]\n\nO estado como dicionário.")
        .def("__repr__", &Repr);
    DefinirUnidades(estado);

    py::class_<Estados> estados(m, "Estados",
                                "Os estados de uma chamada com arrays: um array por propriedade, todos da mesma forma.");
    // Makes one getter per name. A name missing from campos, possible only for the further
    // properties without completo, raises AttributeError.
    auto campo = [](const char* nome) {
        return [nome](const Estados& e) {
            if (!e.campos.contains(nome))
                throw py::attribute_error(std::string(nome) + ": calculado só com completo=True");
            return py::object(e.campos[nome]);
        };
    };
    for (std::size_t k = 0; k < NUMERO_DE_COMPLETOS; ++k)
        estados.def_property_readonly(CAMPOS_COMPLETOS[k].nome, campo(CAMPOS_COMPLETOS[k].nome),
                                      (std::string(CAMPOS_COMPLETOS[k].descricao) +
                                       " (com completo=True; NaN onde não é definido e onde falhou)")
                                          .c_str());
    for (std::size_t k = 0; k < NUMERO_DE_CAMPOS; ++k)
        estados.def_property_readonly(CAMPOS_ESTADO[k].nome, campo(CAMPOS_ESTADO[k].nome),
                                      (std::string(CAMPOS_ESTADO[k].descricao) + " (NaN onde falhou)").c_str());
    const std::pair<const char*, const char*> outros[] = {
        {NOME_REGIAO, "int32: região de cada estado, 0 onde falhou"},
        {NOME_FALHOU, "bool: o elemento não deu um estado"},
        {NOME_ERRO, "object (str): a mensagem da janela onde falhou, \"\" nos demais"},
        {NOME_NAO_CONVERGIU, "bool: o cálculo não convergiu"},
        {NOME_FORA_DA_FAIXA, "bool: temperatura fora de 0 a 1300 °C"},
        {NOME_PRESSAO_LIMITADA, "bool: pressão acima de 190 bar, calculada a 190 bar"},
        {NOME_TEMPERATURA_LIMITADA, "bool: temperatura acima de 1300 °C, calculada a 1300 °C"},
        {NOME_AVISOS, "object (str): os avisos de cada estado"},
        {NOME_DIAGNOSTICO, "object (str): as linhas de diagnóstico de cada estado"},
    };
    for (const auto& [nome, descricao] : outros)
        estados.def_property_readonly(nome, campo(nome), descricao);
    DefinirUnidades(estados);
    estados
        .def_property_readonly(
            "shape", [](const Estados& e) { return e.forma; }, "a forma comum dos arrays")
        .def("__len__", [](const Estados& e) { return py::len(e.campos[CAMPOS_ESTADO[0].nome]); })
        .def(
            "como_dict", [](const Estados& e) { return py::dict(e.campos); },
            "como_dict() -> dict[str, numpy.ndarray]\n\nOs arrays por nome (por exemplo para pandas.DataFrame).")
        .def("__repr__", [](const Estados& e) {
            // The count of true entries in falhou; numpy's sum of a bool array is an integer.
            const py::object falhas = py::array(e.campos[NOME_FALHOU]).attr("sum")();
            return "Estados(" + TextoDasUnidades(e.unidades) + ", shape=" + py::repr(e.forma).cast<std::string>() +
                   ", falhas=" + py::str(falhas).cast<std::string>() + ")";
        });

    m.def(
        "estado",
        [](py::handle opcao, py::handle pressaoBar, py::handle valor, bool exato, bool completo, py::handle unidades,
           bool manometrica, py::handle pressaoAtmosferica) {
            // The units are read before the state arguments, so a bad unidades is refused first.
            const Unidades u = UnidadesDe(unidades, manometrica, pressaoAtmosferica);
            // porOpcao is true and the pair is pt; the option then comes from the caller's first
            // argument.
            return Calcular(NovaChamada(true, Par::pt, exato, completo, u), "opcao", opcao, "pressao_bar", pressaoBar,
                            "valor", valor);
        },
        py::arg("opcao"), py::arg("pressao_bar"), py::arg("valor"), py::kw_only(), py::arg("exato") = false,
        py::arg("completo") = false, py::arg("unidades") = "bar", py::arg("manometrica") = false,
        py::arg("pressao_atmosferica") = py::none(), DOC_ESTADO);

    // Static so that the docstring's buffer outlives m.def, which receives docPar.c_str().
    static const std::string docPar = DocEstadoPar();
    m.def(
        "estado_par",
        [](py::handle nome, py::handle a, py::handle b, bool exato, bool completo, py::handle unidades,
           bool manometrica, py::handle pressaoAtmosferica) {
            // Checked here so that a non-text par gets this message before the cast to
            // std::string.
            if (!PyUnicode_Check(nome.ptr()))
                throw py::type_error("par deve ser um texto (pt, ph, ps, px, tx, hs ou tv), não " + TipoDe(nome));
            const Par par = ParDeNome(nome.cast<std::string>());
            const Unidades u = UnidadesDe(unidades, manometrica, pressaoAtmosferica);
            // The pair's option is passed as an exact int, so the three arguments take the same
            // Calcular path as estado.
            return Calcular(NovaChamada(false, par, exato, completo, u), "opcao", py::int_(OpcaoDoPar(par)), "a", a,
                            "b", b);
        },
        py::arg("par"), py::arg("a"), py::arg("b"), py::kw_only(), py::arg("exato") = false,
        py::arg("completo") = false, py::arg("unidades") = "bar", py::arg("manometrica") = false,
        py::arg("pressao_atmosferica") = py::none(), docPar.c_str());

    py::class_<Tabela> classeTabela(m, "Tabela", "Uma tabela de vapor: um array por coluna, com os nomes das colunas do CSV.");
    classeTabela
        .def_property_readonly(
            "colunas", [](const Tabela& t) { return py::list(t.colunas.attr("keys")()); }, "os nomes das colunas")
        .def("__len__", [](const Tabela& t) { return t.linhas; })
        .def("__getitem__", [](const Tabela& t, const std::string& nome) {
            // A missing column raises KeyError with the name, as a dict would.
            if (!t.colunas.contains(nome))
                throw py::key_error(nome);
            return py::object(t.colunas[py::str(nome)]);
        })
        .def(
            "como_dict", [](const Tabela& t) { return py::dict(t.colunas); },
            "como_dict() -> dict[str, numpy.ndarray]\n\nOs arrays por nome de coluna (por exemplo para "
            "pandas.DataFrame).")
        .def("__repr__", [](const Tabela& t) {
            return "Tabela(linhas=" + std::to_string(t.linhas) + ", colunas=" +
                   py::repr(py::list(t.colunas.attr("keys")())).cast<std::string>() + ")";
        });
    DefinirUnidades(classeTabela);

    m.def(
        "tabela_saturacao",
        [](py::object pressoes, py::object temperaturas, bool exato, bool completo, py::handle unidades,
           bool manometrica, py::handle pressaoAtmosferica) {
            PedidoTabela pedido;
            pedido.tipo = TipoTabela::saturacao;
            pedido.unidades = UnidadesDe(unidades, manometrica, pressaoAtmosferica);
            pedido.modo = exato ? ModoCalculo::exato : ModoCalculo::padrao;
            pedido.completo = completo;
            // Either list may be absent. Any refusal from CalcularTabela arrives as ErroUso and is
            // turned into ValueError by CalcularTabelaPython.
            if (!pressoes.is_none())
                pedido.pressoes = Lista("pressoes", pressoes);
            if (!temperaturas.is_none())
                pedido.temperaturas = Lista("temperaturas", temperaturas);
            return CalcularTabelaPython(std::move(pedido));
        },
        py::arg("pressoes") = py::none(), py::arg("temperaturas") = py::none(), py::kw_only(),
        py::arg("exato") = false, py::arg("completo") = false, py::arg("unidades") = "bar",
        py::arg("manometrica") = false, py::arg("pressao_atmosferica") = py::none(),
        "tabela_saturacao(pressoes: ArrayLike | None = None, temperaturas: ArrayLike | None = None, *, exato: bool = "
        "False, completo: bool = False, unidades: str = \"bar\", manometrica: bool = False, pressao_atmosferica: "
        "float | None = None) -> Tabela\n\n"
        "A tabela de saturação por pressão (bar) ou por temperatura (°C), uma das duas: as colunas de\n"
        "aquatab-cli tabela saturacao. Uma linha que falha tem NaN nos números e a mensagem em erro.\n"
        "completo=True: as colunas de --completo (cp, w, mu, lambda e Prandtl de cada fase, sigma);\n"
        "exato=True: o modo exato, com temperaturas até 374,136 °C. Com unidades, as listas, os números\n"
        "e os nomes das colunas nesse sistema, como --unidades (p_psia, t_F, h_l_BTUlbm, ...).");

    m.def(
        "cupula",
        [](py::handle unidades, bool manometrica, py::handle pressaoAtmosferica) {
            const Unidades u = UnidadesDe(unidades, manometrica, pressaoAtmosferica);
            std::vector<PontoDaCupula> pontos;
            {
                const py::gil_scoped_release semGil;
                const ModosDoHospedeiro modos;
                // CalcularCupula receives no units. Its numbers are converted point by point
                // below.
                pontos = CalcularCupula(PRESSOES_DA_CUPULA, PASSOS_DO_TOPO_DA_CUPULA);
            }
            const std::size_t n = pontos.size();
            Tabela tabela;
            tabela.linhas = n;
            tabela.unidades = u;
            const py::tuple forma = py::make_tuple(n);
            // Each column holds its base name, a member pointer into PontoDaCupula, and the
            // quantity that picks the conversion. NomeDaColuna turns the base name into the one
            // for the units.
            const struct {
                const char* nome;
                double PontoDaCupula::*membro;
                Grandeza grandeza;
            } colunas[] = {
                {"t_C", &PontoDaCupula::temperatura, Grandeza::temperatura},
                {"p_bar", &PontoDaCupula::pressao, Grandeza::pressao},
                {"v_l_m3kg", &PontoDaCupula::volumeLiquido, Grandeza::volume},
                {"v_v_m3kg", &PontoDaCupula::volumeVapor, Grandeza::volume},
                {"h_l_kJkg", &PontoDaCupula::entalpiaLiquido, Grandeza::energia},
                {"h_v_kJkg", &PontoDaCupula::entalpiaVapor, Grandeza::energia},
                {"s_l_kJkgK", &PontoDaCupula::entropiaLiquido, Grandeza::entropia},
                {"s_v_kJkgK", &PontoDaCupula::entropiaVapor, Grandeza::entropia},
            };
            for (const auto& c : colunas) {
                py::array_t<double> a = Vazio<double>(forma);
                for (std::size_t i = 0; i < n; ++i)
                    a.mutable_data()[i] = static_cast<double>(DaJanela(c.grandeza, pontos[i].*c.membro, u));
                tabela.colunas[py::str(NomeDaColuna(c.nome, c.grandeza, u))] = a;
            }
            return tabela;
        },
        py::kw_only(), py::arg("unidades") = "bar", py::arg("manometrica") = false,
        py::arg("pressao_atmosferica") = py::none(),
        "cupula(*, unidades: str = \"bar\", manometrica: bool = False, pressao_atmosferica: float | None = None) "
        "-> Tabela\n\n"
        "A cúpula de saturação do ponto triplo ao topo, a linha dos diagramas: até 190 bar as fases\n"
        "saturadas da opção 4; acima, as fases da própria equação em equilíbrio (pressão e energia de\n"
        "Gibbs iguais), até o seu ponto crítico (cerca de 374,095 °C e 220,78 bar), a última linha.\n"
        "Com unidades, os números e os nomes das colunas nesse sistema (t_F, p_psia, h_l_BTUlbm, ...).");

    m.def(
        "tabela_superaquecido",
        [](py::object pressoes, py::object temperaturas, bool exato, py::handle unidades, bool manometrica,
           py::handle pressaoAtmosferica) {
            PedidoTabela pedido;
            pedido.tipo = TipoTabela::superaquecido;
            pedido.unidades = UnidadesDe(unidades, manometrica, pressaoAtmosferica);
            pedido.modo = exato ? ModoCalculo::exato : ModoCalculo::padrao;
            // Both lists are required here: None becomes an object array, and Lista refuses it
            // with TypeError naming pressoes.
            pedido.pressoes = Lista("pressoes", pressoes);
            pedido.temperaturas = Lista("temperaturas", temperaturas);
            return CalcularTabelaPython(std::move(pedido));
        },
        py::arg("pressoes"), py::arg("temperaturas"), py::kw_only(), py::arg("exato") = false,
        py::arg("unidades") = "bar", py::arg("manometrica") = false, py::arg("pressao_atmosferica") = py::none(),
        "tabela_superaquecido(pressoes: ArrayLike, temperaturas: ArrayLike, *, exato: bool = False, unidades: str = "
        "\"bar\", manometrica: bool = False, pressao_atmosferica: float | None = None) -> Tabela\n\n"
        "Os estados de uma fase na grade de pressões (bar) e temperaturas (°C), as temperaturas\n"
        "dentro de cada pressão: as colunas de aquatab-cli tabela superaquecido. exato=True: o modo\n"
        "exato, com pressões até 1000 bar (metatitulo NaN onde as fases saturadas não existem). Com\n"
        "unidades, as listas, os números e os nomes das colunas nesse sistema, como --unidades.");

    m.def(
        "_segundos_por_estado",
        [](int32_t opcao, double a, double b, int repeticoes) {
            // The lock is released for the whole call, since it takes and returns only C types;
            // Chamada{} is a default call.
            const SemGil semGil;
            return SegundosPorEstado(Chamada{}, opcao, a, b, repeticoes);
        },
        py::arg("opcao"), py::arg("a"), py::arg("b"), py::arg("repeticoes"),
        "_segundos_por_estado(opcao, a, b, repeticoes) -> float\n\n"
        "Segundos por estado do cálculo em C++, sem o interpretador (para o benchmark).");

    RegistrarProcessos(m);

    py::tuple pares(TODOS_OS_PARES.size());
    for (std::size_t k = 0; k < TODOS_OS_PARES.size(); ++k)
        pares[k] = py::str(std::string(NomeDoPar(TODOS_OS_PARES[k])));
    m.attr("PARES") = pares;
    m.attr("__version__") = AQUATAB_VERSAO;
}
