#pragma once
// The test window's title and instructions: inventory content, read from test_window.csv
// in the inventory folder (header "key,text"; rows "title" and "instructions").
#include <QString>

#include "data/result.h"

namespace zemtal::data {

class DataFolder;

inline constexpr char kTestWindowFile[] = "test_window.csv";

struct TestInstructions {
    QString title;
    QString instructions;
};

// Reads the file at path. Fails with "file:line: reason" when it is missing, unreadable,
// not CSV, has another header, or lacks the title or the instructions. Unknown keys are
// ignored; a repeated key keeps its last text.
Result readTestInstructions(const QString& path, TestInstructions& out);
// The same for the data folder's inventory.
Result loadTestInstructions(const DataFolder& folder, TestInstructions& out);

} // namespace zemtal::data
