#pragma once

namespace tolv {

constexpr int kNbrNotes = 144;
extern const float sTableFreqNote[kNbrNotes];    // Hz
extern const char sTableNameNote[kNbrNotes][5];  // four characters and the terminator

}  // namespace tolv
