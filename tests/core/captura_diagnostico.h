#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Diagnostico.h"

// Collects the diagnostic lines of a test; the channel itself goes to /dev/null.
class CapturaDiagnostico : public ::testing::Test {
protected:
    void SetUp() override
    {
        nulo_ = ::open("/dev/null", O_WRONLY);
        ASSERT_GE(nulo_, 0);
        DefinirCanalDiagnostico(nulo_);
        DefinirOuvinteDiagnostico(&CapturaDiagnostico::Guardar, &linhas);
    }

    void TearDown() override
    {
        DefinirOuvinteDiagnostico(nullptr, nullptr);
        DefinirCanalDiagnostico(STDOUT_FILENO);
        ::close(nulo_);
    }

    std::vector<std::string> linhas;

private:
    static void Guardar(void* contexto, std::string_view linha)
    {
        static_cast<std::vector<std::string>*>(contexto)->emplace_back(linha);
    }

    int nulo_ = -1;
};
