#include "core/Tvpglobr.h"

int32_t Regiao = 0;
int32_t Modo = 0;
double PDado = 0.0;
double Prop2 = 0.0;
TEstado Resultado;
TEstado Liquido;
TEstado Vapor;
double TSat = 0.0;
