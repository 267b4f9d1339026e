// The button machine against the buttons the screen makes: Tab walks the
// shown set in the order of its labels and Enter does what the label says.
#include <gtest/gtest.h>

#include <string>

#include "core/logscreen/log_buttons.h"
#include "core/logscreen/logging_layout.h"

namespace tesselog {
namespace {

std::string Label(LogButtonAction action) {
    switch (action) {
        case LogButtonAction::File: return "&File";
        case LogButtonAction::ReadingsScale: return "&Readings Scale";
        case LogButtonAction::Go: return "&Go";
        case LogButtonAction::QuickLine: return "&QLine";
        case LogButtonAction::Pause: return "P A U S E";
        case LogButtonAction::Exit: return "E&xit";
        case LogButtonAction::Menu: return "&Menu";
        case LogButtonAction::None: break;
    }
    return "";
}

TEST(LogButtons, TabWalksTheShownSetInItsLabelsOrderAndEnterPressesTheLabelledButton) {
    struct Case {
        LoggingMode state;
        const char* const* labels;  // as the screen makes the buttons
        LogButtonSet set;
        const char* expected[4];
    } const cases[] = {
        {LoggingMode::Monitoring, FirstCommandLabels, LogButtonSet::First,
         {"&File", "&Readings Scale", "E&xit", "&Menu"}},
        {LoggingMode::StandBy, SecondCommandLabels, LogButtonSet::Second, {"&Go", "&QLine", "E&xit", "&Menu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected[0]);
        RecordingScreenControls controls;
        LoggingStatus logging;
        logging.LoggingState = c.state;
        LogButtons buttons(controls, logging);
        c.set == LogButtonSet::First ? buttons.ShowFirst() : buttons.ShowStandBy();
        for (int tabs = 0; tabs < 6; ++tabs) {
            const int at = tabs % 4;
            EXPECT_EQ(controls.DefaultSet, c.set);
            EXPECT_EQ(controls.DefaultIndex, at) << tabs << " tabs";
            EXPECT_EQ(Label(buttons.PressFocused()), c.expected[at]) << tabs << " tabs";
            EXPECT_EQ(c.labels[at], std::string(c.expected[at]));
            EXPECT_EQ(Label(buttons.Press(at)), c.expected[at]);
            buttons.FocusNext();
        }
        // A new set starts again at its first button.
        c.set == LogButtonSet::First ? buttons.ShowStandBy() : buttons.ShowFirst();
        EXPECT_EQ(controls.DefaultIndex, 0);
        EXPECT_EQ(buttons.Focus(), 0);
    }
}

// While recording the pause is the one button: Tab leaves it, the other
// indexes do nothing.
TEST(LogButtons, WhileRecordingOnlyThePauseIsPressed) {
    RecordingScreenControls controls;
    LoggingStatus logging;
    logging.LoggingState = LoggingMode::Recording;
    LogButtons buttons(controls, logging);
    buttons.ShowPause();
    buttons.FocusNext();
    EXPECT_EQ(controls.DefaultSet, LogButtonSet::Pause);
    EXPECT_EQ(controls.DefaultIndex, 0);
    EXPECT_EQ(Label(buttons.PressFocused()), "P A U S E");
    EXPECT_EQ(PauseButtonLabel, std::string("P A U S E"));
    for (int index : {1, 2, 3, 4, -1}) EXPECT_EQ(buttons.Press(index), LogButtonAction::None) << index;
}

}  // namespace
}  // namespace tesselog
