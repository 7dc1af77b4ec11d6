// Which local documents open on this computer and which go through the store's conversion.
#include "docshare/LocalDocConversion.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a file name, the converters taken as present, and the answer expected. The
// test creates none of these files; the answer comes from the name and the converters passed in.
struct ConversionCase
{
    const char *file;
    DocLocalConverters converters;
    bool local;
};

class LocalDocConversionTest : public ::testing::TestWithParam<ConversionCase>
{
};

TEST_P(LocalDocConversionTest, EachFamilyNeedsItsOwnConverter)
{
    const ConversionCase &c = GetParam();
    // The last extension decides, whatever its case: a.txt.pdf counts as pdf and opens without
    // converters, while a.pdf.txt counts as txt and is refused without the word converter.
    EXPECT_EQ(LocalDocConversion::CanConvertLocally(QString::fromUtf8(c.file), c.converters),
              c.local)
        << c.file << " word=" << c.converters.word << " sheet=" << c.converters.sheet
        << " presentation=" << c.converters.presentation;
}

// The values are the word, sheet and presentation converters in that order. The last is a kind and
// not a flag, with 0 for none.
constexpr DocLocalConverters kNone{false, false, 0};
constexpr DocLocalConverters kWordOnly{true, false, 0};
constexpr DocLocalConverters kSheetOnly{false, true, 0};
// Kind 1 takes dps as well as ppt and pptx, so kinds 1 and 2 give different answers for dps.
constexpr DocLocalConverters kPresentation1{false, false, 1};
constexpr DocLocalConverters kPresentation2{false, false, 2};

// The families are also tried with another family's converter, so a rule that accepted any
// converter at all would fail.
INSTANTIATE_TEST_SUITE_P(
    Families, LocalDocConversionTest,
    ::testing::Values(
        // Word processing: doc, txt, rtf, docx need the word converter only.
        ConversionCase{"/tmp/a.doc", kNone, false}, ConversionCase{"/tmp/a.txt", kNone, false},
        ConversionCase{"/tmp/a.rtf", kSheetOnly, false},
        ConversionCase{"/tmp/a.docx", kPresentation1, false},
        ConversionCase{"/tmp/a.doc", kWordOnly, true},
        ConversionCase{"/tmp/a.txt", kWordOnly, true},
        ConversionCase{"/tmp/a.rtf", kWordOnly, true},
        ConversionCase{"/tmp/A.DOCX", kWordOnly, true},
        // Spreadsheets.
        ConversionCase{"/tmp/a.xls", kWordOnly, false},
        ConversionCase{"/tmp/a.xlsx", kNone, false},
        ConversionCase{"/tmp/a.xls", kSheetOnly, true},
        ConversionCase{"/tmp/a.xlsx", kSheetOnly, true},
        // Presentations: kind 2 converts ppt and pptx but not dps.
        ConversionCase{"/tmp/a.ppt", kWordOnly, false},
        ConversionCase{"/tmp/a.pptx", kSheetOnly, false},
        ConversionCase{"/tmp/a.dps", kNone, false},
        ConversionCase{"/tmp/a.ppt", kPresentation1, true},
        ConversionCase{"/tmp/a.pptx", kPresentation1, true},
        ConversionCase{"/tmp/a.dps", kPresentation1, true},
        ConversionCase{"/tmp/a.ppt", kPresentation2, true},
        ConversionCase{"/tmp/a.pptx", kPresentation2, true},
        ConversionCase{"/tmp/a.dps", kPresentation2, false},
        ConversionCase{"/tmp/a.DPS", kPresentation2, false},
        // Everything else opens locally, with or without converters.
        ConversionCase{"/tmp/a.pdf", kNone, true}, ConversionCase{"/tmp/a.png", kNone, true},
        ConversionCase{"/tmp/a.xyz", kNone, true}, ConversionCase{"/tmp/noextension", kNone, true},
        ConversionCase{"/tmp/a.txt.pdf", kNone, true},
        ConversionCase{"/tmp/a.pdf.txt", kNone, false}));

} // namespace

TEST(LocalDocConversionRules, AnAnonymousLogInGetsNoServerConversion)
{
    // The limit lies between two neighbouring ids: 0xF0000FFF still gets server conversion,
    // 0xF0001000 does not. The other two rows stand well away from it on either side.
    for (const auto &[ownId, allowed] : {std::pair{1000u, true}, std::pair{0xF0000FFFu, true},
                                         std::pair{0xF0001000u, false},
                                         std::pair{0xFFFFFFFFu, false}}) {
        // All ids share one EXPECT line, so the trace tells which of them failed.
        SCOPED_TRACE(ownId);
        EXPECT_EQ(LocalDocConversion::ServerConversionFor(ownId), allowed);
    }
}
