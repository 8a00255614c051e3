// Every stored option of the batch commands' dialogs: changed and confirmed, stored, read again
// from the stored settings, and shown so by the next opening of the dialog.
#include "tests/batch/BatchTestSupport.h"
#include "tests/support/DialogFields.h"
#include "batch/BatchConvertIcons.h"
#include "batch/BatchCreateIcons.h"
#include "batch/BatchDialogs.h"
#include "batch/BatchHotDisabled.h"
#include "resources/batch_ids.h"
#include "resources/shelldialogs_ids.h"
#include "shell/NewDocumentRequest.h"
#include "shell/dialogs/NewIconFromImageDialogs.h"

using namespace batchtest;

namespace {

// Builds a field list for each batch dialog, then opens every dialog twice in one loop. The first
// opening changes the fields and confirms, the settings then go out to the test profile and back,
// and the second opening is only read and cancelled. The values noted at each opening are plain
// strings, so they can be compared once both dialogs are gone.
std::vector<DialogField> Rows(const char* name, int firstId, int count)
{
    std::vector<DialogField> rows;
    // Counts the ids up from firstId, so the rows' check boxes must have consecutive ids: a count
    // of 3 gives firstId, firstId + 1 and firstId + 2.
    for (int i = 0; i < count; ++i) rows.push_back({name, FieldKind::Check, firstId + i});
    return rows;
}

// Takes each id from the format table, so these need not be consecutive; count must not exceed the
// table's length.
std::vector<DialogField> Rows(const char* name, const IconFromImageFormat* formats, int count)
{
    std::vector<DialogField> rows;
    for (int i = 0; i < count; ++i) rows.push_back({name, FieldKind::Check, formats[i].checkId});
    return rows;
}

// The first list is taken by value, so the caller's own list stays as it was.
std::vector<DialogField> Join(std::vector<DialogField> fields, const std::vector<DialogField>& more)
{
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

// The mac flag decides both the one extra field and the table of format rows; the other fields are
// common to both forms.
std::vector<DialogField> CreateIconsFields(bool mac)
{
    std::vector<DialogField> fields = {
        {"dithering", FieldKind::Check, IDC_FROMIMAGE_DITHER},
        {"resize filter", FieldKind::Check, IDC_FROMIMAGE_FILTER},
        {"filter strength", FieldKind::Slider, IDC_FROMIMAGE_STRENGTH},
        {"colour made transparent", FieldKind::Check, IDC_FROMIMAGE_TRANSPARENT},
        {"transparent colour", FieldKind::Color, IDC_FROMIMAGE_COLOR, nullptr, RGB(12, 200, 34)},
    };
    if (mac)
        fields.push_back({"Mac file format", FieldKind::Combo, IDC_FROMIMAGE_MACFORMAT});
    else
        fields.push_back({"PNG compression", FieldKind::Check, IDC_FROMIMAGE_PNG});
    return mac ? Join(fields, Rows("Mac format row", kMacFromImageFormats, kMacFromImageCount))
               : Join(fields, Rows("Windows format row", kWindowsFromImageFormats, kWindowsFromImageCount));
}

}  // namespace

// Each dialog's every stored field set to another value than its default and confirmed with OK
// comes back from the stored settings, field by field, at the next opening. The conversions keep
// their last row checked: with no row checked the only-checked choice is refused.
TEST(BatchOptions, EveryStoredOptionOfEachDialogComesBackAsConfirmed)
{
    DefaultSettings settings;
    TestProfileApp profile(u"BatchOptionsRoundTrip");
    PrepareDialogLook();
    // Declared ahead of the cases because two of the lambdas hold references to these locals and
    // run later, in the loop.
    int option = 0;
    BatchNormalizeOptions normalize;
    struct Case {
        const char* what;
        std::vector<DialogField> fields;
        std::function<BOOL()> run;
    };
    const Case cases[] = {
        {"Mac to Windows",
         Join({{"only checked rows", FieldKind::Radio, IDC_BATCHCONV_ALL}, {"PNG compression", FieldKind::Check, IDC_BATCHCONV_PNG}},
              Rows("row", IDC_BATCHCONV_ROW1, kConversionCheckRows - 1)),
         [] { return AskMacToWindowsOptions(nullptr); }},
        {"Windows to Mac",
         Join({{"only checked rows", FieldKind::Radio, IDC_BATCHCONV_ALL}, {"Mac file format", FieldKind::Combo, IDC_BATCHCONV_FORMAT}},
              Rows("row", IDC_BATCHCONV_ROW1, kConversionCheckRows - 1)),
         [] { return AskWindowsToMacOptions(nullptr); }},
        {"normalise",
         Join({{"write option", FieldKind::Radio, IDC_BATCHNORM_OVERWRITE},
               {"create missing formats", FieldKind::Check, IDC_BATCHNORM_CREATE},
               {"PNG compression", FieldKind::Check, IDC_BATCHNORM_PNG}},
              Rows("row", IDC_BATCHNORM_ROW1, kNormalizeRows)),
         [&] { return AskNormalizeOptions(nullptr, normalize); }},
        {"hot and disabled", {{"target names", FieldKind::Radio, IDC_HOTDIS_SAMEFOLDER}}, [&] { return AskHotDisabledOption(nullptr, option); }},
        {"icons from images", CreateIconsFields(false), [] { return AskBatchCreateOptions(FALSE, nullptr); }},
        {"Mac icons from images", CreateIconsFields(true), [] { return AskBatchCreateOptions(TRUE, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case the same start, whatever the case before it loaded.
        ResetSettingsToDefaults(AppSettings);
        std::vector<std::string> before, confirmed, shown;
        {
            Boxes boxes;
            // Must exist before the dialog opens: run() blocks while the dialog is up, and the
            // timer set here is what acts on it. The block ends before the next DialogSteps is
            // made, since they share one active pointer that the destructor clears.
            DialogSteps steps({[&](HWND d) {
                ChangeEveryField(d, c.fields, before, confirmed);
                // Posted rather than sent, so the step returns before the dialog handles OK.
                PostMessageW(d, WM_COMMAND, IDOK, 0);
            }});
            EXPECT_TRUE(c.run());
            EXPECT_EQ(boxes.Texts(), std::vector<u16>{});
        }
        SaveSettingsTable(profile.app, AppSettings);
        // Wipes the confirmed values from memory, so those loaded next can only come from the
        // profile.
        ResetSettingsToDefaults(AppSettings);
        LoadSettingsTable(profile.app, AppSettings, FALSE);
        {
            DialogSteps steps({[&](HWND d) {
                shown = FieldValues(d, c.fields);
                PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
            }});
            c.run();
        }
        ExpectFieldsKept(c.fields, before, confirmed, shown);
    }
    // This global outlives the test and DefaultSettings puts back only AppSettings, so the flag is
    // cleared by hand.
    NewDocumentRequest.customFormats = FALSE;
}
