/*
 * Each test gets its own voice. Setup resets the process state, builds the tables, then gives the
 * voice pointers obtained from four of them.
 */
#pragma once
// A voice initialised at 44.1 kHz on the shared tables, for the voice tests.
#include <gtest/gtest.h>

#include <memory>

#include "dsp/foundation/EtatProcessus.h"
#include "dsp/foundation/TablesStatiques.h"
#include "engine/Sem.h"

namespace tolv::test {

constexpr float kFs = 44100.0f;

class SemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReinitialiseEtatsProcessus();
    tables = std::make_unique<CTablesStatiques>();
    sem = std::make_unique<CSem>();
    sem->Init(kFs, 0.0f, tables->GetPtrTable(kTableSinus8192), tables->GetPtrTable(kTableAtan14),
              tables->GetPtrTable(kTablePuissance192), tables->GetPtrTable(kTablePuissance96));
  }
  // The voice ends and is destroyed before the tables, because Init handed it pointers obtained
  // from them.
  void TearDown() override {
    sem->Fin();
    sem.reset();
    tables.reset();
  }
  std::unique_ptr<CTablesStatiques> tables;
  std::unique_ptr<CSem> sem;
};

}  // namespace tolv::test
