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
    }

    void TearDown() override
    {
        DefinirCanalDiagnostico(STDOUT_FILENO);
        ::close(nulo_);
    }

private:
    ColetaDiagnostico coleta_;

protected:
    std::vector<std::string>& linhas = coleta_.linhas;

private:
    int nulo_ = -1;
};
