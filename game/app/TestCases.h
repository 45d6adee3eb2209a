#pragma once
// A self-check of the turn between two angles for developers: its constructor logs the turn for five
// pairs of angles. Nothing creates it.
#include "tern/base/Ref.h"

class TestCases : public tern::Ref {
public:
    TestCases();
    ~TestCases() override;
};
