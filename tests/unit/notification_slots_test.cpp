// Which desktop notification a page's new one replaces, and the body it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/NotificationSlots.h"

namespace {

const std::string kPortal = "https://portal.example";
const std::string kOther = "https://other.example";

TEST(NotificationSlots, EachIsItsOwnUnlessTheSameOriginGaveTheSameTag) {
    // A sequence of notifications as the service numbers them: who replaces whom.
    struct Step {
        std::string origin;
        std::string tag;
        uint32_t expectedReplaces;  // 0: a new one, with the id the service gives next
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"two without a tag", {{kPortal, "", 0}, {kPortal, "", 0}}},
        {"two with the same tag", {{kPortal, "door", 0}, {kPortal, "door", 1}}},
        {"a tag, then none", {{kPortal, "door", 0}, {kPortal, "", 0}}},
        {"two tags", {{kPortal, "door", 0}, {kPortal, "gate", 0}, {kPortal, "door", 1}}},
        {"same tag, other origin",
         {{kPortal, "door", 0}, {kOther, "door", 0}, {kOther, "door", 2}}},
        {"a third of the tag replaces the one shown",
         {{kPortal, "door", 0}, {kPortal, "door", 1}, {kPortal, "door", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationSlots slots;
        uint32_t nextId = 1;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE(i);
            const uint32_t replaces = slots.Replaces(step.origin, step.tag);
            EXPECT_EQ(replaces, step.expectedReplaces);
            slots.Shown(replaces != 0 ? replaces : nextId++, replaces, step.origin, step.tag);
        }
    }
}

TEST(NotificationSlots, AClosedOneIsReplacedByNone) {
    NotificationSlots slots;
    slots.Shown(4, 0, kPortal, "door");
    slots.Closed(4);
    EXPECT_EQ(slots.Replaces(kPortal, "door"), 0u);
    // A service that gives the replacement a new id: the new id is the tag's from then on.
    slots.Shown(5, 0, kPortal, "door");
    slots.Shown(9, 5, kPortal, "door");
    EXPECT_EQ(slots.Replaces(kPortal, "door"), 9u);
    slots.Closed(5);
    EXPECT_EQ(slots.Replaces(kPortal, "door"), 9u);
}

TEST(NotificationSlots, TheBodyNamesTheOriginFirst) {
    const struct Case {
        std::string origin;
        std::string message;
        std::string body;
    } cases[] = {
        {"https://portal.example", "Front door", "portal.example\nFront door"},
        {"https://portal.example:443", "x", "portal.example\nx"},
        {"http://127.0.0.1:8080", "x", "127.0.0.1:8080\nx"},
        {"http://127.0.0.1:80", "x", "127.0.0.1\nx"},
        {"https://portal.example:8443", "", "portal.example:8443"},
        {"file://", "local", "local"},
        {"", "no origin", "no origin"},
        {"https://portal.example", "two\nlines & <b>", "portal.example\ntwo\nlines & <b>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        EXPECT_EQ(NotificationBody(c.origin, c.message), c.body);
    }
}

}  // namespace
