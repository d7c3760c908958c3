#pragma once

#include <cstdint>

// One state for each row of the driver's branch table.
struct RamoBench {
    const char* nome;
    int32_t opcao;
    double p;      // MPa
    double valor;  // t (C), h (kJ/kg), s (kJ/(kg K)) or quality
};

inline constexpr RamoBench RAMOS[] = {
    {"opcao1_regiao3_vapor", 1, 1.0, 250.0},
    {"opcao1_regiao4_acima_374C", 1, 8.0, 480.0},
    {"opcao1_regiao1_liquido", 1, 1.0, 100.0},
    {"opcao2_regiao2_mistura", 2, 1.0, 1500.0},
    {"opcao2_regiao3_vapor", 2, 1.0, 3000.0},
    {"opcao2_regiao4_acima_374C", 2, 19.0, 3200.0},
    {"opcao2_regiao1_liquido", 2, 1.0, 400.0},
    {"opcao3_regiao2_mistura", 3, 1.0, 4.0},
    {"opcao3_regiao3_vapor", 3, 1.0, 7.0},
    {"opcao3_regiao4_acima_374C", 3, 19.0, 6.5},
    {"opcao3_regiao1_liquido", 3, 1.0, 1.0},
    {"opcao4_regiao2_mistura", 4, 1.0, 0.5},
};
