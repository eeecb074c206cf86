// Attachments: their stored, context and display forms.
#include "core/foundation/types/json.h"
#include "features/agent/attachments/models/agent_attachment.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velmora;

namespace {

// Builds attachments of six kinds from fixed values and checks the exact JSON text and display
// strings they give. Small builder functions feed a table in the first test, which compares the
// full form, the shorter context form, the display name and the preview, then reads the full form
// back through AgentAttachment::fromJson and expects the same text again. The second test hands
// literal JSON to that same reader, to pin down where the id comes from and which inputs are
// refused.
const QString kBullet = QStringLiteral(" \u2022 ");

// A missing sport is still written, as "sportType":null, while the other unset optional fields,
// such as endTime and distance, leave no key at all. The first case of the table depends on that
// difference.
std::shared_ptr<AgentAttachment> training(std::optional<QString> sport)
{
    auto a = std::make_shared<TrainingSessionAttachment>();
    a->trainingSessionId = QStringLiteral("s-1");
    a->startTime = DateTime::local(2024, 3, 5, 18, 30);
    a->sportType = std::move(sport);
    return a;
}

// Sets the optional fields that training() leaves out, so the table can show which of them reach
// which form: integration and tags appear in the full text but not in the context text.
std::shared_ptr<AgentAttachment> fullTraining()
{
    auto a = std::make_shared<TrainingSessionAttachment>();
    a->trainingSessionId = QStringLiteral("s-1");
    a->startTime = DateTime::local(2024, 3, 5, 18, 30);
    a->endTime = DateTime::local(2024, 3, 5, 19, 30);
    a->sportType = QStringLiteral("cycling");
    // Comes out as 30000.0, with a decimal point, whereas durationMinutes below comes out as plain
    // 60. The reader insists on the same distinction: the second test expects an integer distance
    // to be refused.
    a->distance = 30000;
    a->durationMinutes = 60;
    a->integration = QStringLiteral("garmin");
    // The color value is larger than a signed 32-bit integer can hold, hence the LL suffix; the
    // round trip must bring it back digit for digit.
    a->tags = QList<ValueMap> {ValueMap {{QStringLiteral("color"), 4294901760LL},
        {QStringLiteral("customName"), "Race"}, {QStringLiteral("tagTypeCode"), "race"}}};
    return a;
}

std::shared_ptr<AgentAttachment> sleep()
{
    auto a = std::make_shared<SleepDataAttachment>();
    a->sleepSessionId = QStringLiteral("n-1");
    // The night starts on 4 March and ends on 5 March, so the expected "2024-03-04" and
    // "04.03.2024" prove that both display strings take the date of the start. The span is 470
    // minutes but the total below is 420, so the total must come from its own field.
    a->sleepStart = DateTime::local(2024, 3, 4, 23, 10);
    a->sleepEnd = DateTime::local(2024, 3, 5, 7, 0);
    a->totalSleepMinutes = 420;
    a->sleepQuality = QStringLiteral("good");
    a->sleepScore = 81;
    a->integration = QStringLiteral("oura");
    return a;
}

std::shared_ptr<AgentAttachment> day()
{
    auto a = std::make_shared<DailyActivityAttachment>();
    // This kind is given no id. The full form builds one from the date,
    // "daily_activity_2024-03-05", and the context form carries no id key.
    a->date = DateTime::local(2024, 3, 5);
    a->steps = 12000;
    a->activeMinutes = 50;
    return a;
}

std::shared_ptr<AgentAttachment> widget()
{
    auto a = std::make_shared<WidgetAttachment>();
    a->widgetId = QStringLiteral("w-1");
    a->widgetName = QStringLiteral("Weekly load");
    a->widgetType = QStringLiteral("chart");
    a->widgetConfig = ValueMap {{QStringLiteral("metric"), "load"}};
    return a;
}

std::shared_ptr<AgentAttachment> templ()
{
    auto a = std::make_shared<TrainingSessionTemplateAttachment>();
    a->templateId = QStringLiteral("t-1");
    a->templateName = QStringLiteral("4x8 min");
    a->phaseCount = 9;
    return a;
}

std::shared_ptr<AgentAttachment> planned()
{
    auto a = std::make_shared<PlannedTrainingSessionAttachment>();
    a->plannedSessionId = QStringLiteral("p-1");
    a->sessionName = QStringLiteral("Long ride");
    a->scheduledDate = DateTime::local(2024, 3, 9, 9);
    a->status = QStringLiteral("planned");
    a->estimatedDurationMinutes = 180;
    return a;
}

} // namespace

TEST(Attachments, every_kind_has_its_full_context_and_display_forms)
{
    // The full and context texts are compared character by character, so a changed key order,
    // number format or omitted key fails the case.
    struct Case
    {
        const char *name;
        std::shared_ptr<AgentAttachment> attachment;
        const char *full;
        const char *context;
        QString display;
        QString preview;
    };
    const Case cases[] = {
        {"training session without sport", training(std::nullopt),
            R"({"type":"training_session","id":"s-1","trainingSessionId":"s-1","sportType":null,"startTime":"2024-03-05T18:30:00.000","metadata":{}})",
            R"({"type":"training_session","id":"s-1","sportType":null,"startTime":"2024-03-05T18:30:00.000"})",
            QStringLiteral("Training: Session") + kBullet + QStringLiteral("2024-03-05"),
            QStringLiteral("Training on 05.03.2024")},
        {"training session with every fact", fullTraining(),
            R"({"type":"training_session","id":"s-1","trainingSessionId":"s-1","sportType":"cycling","startTime":"2024-03-05T18:30:00.000","endTime":"2024-03-05T19:30:00.000","distance":30000.0,"durationMinutes":60,"integration":"garmin","tags":[{"color":4294901760,"customName":"Race","tagTypeCode":"race"}],"metadata":{}})",
            R"({"type":"training_session","id":"s-1","sportType":"cycling","startTime":"2024-03-05T18:30:00.000","endTime":"2024-03-05T19:30:00.000","durationMinutes":60,"distance":30000.0})",
            QStringLiteral("Training: cycling") + kBullet + QStringLiteral("2024-03-05"),
            QStringLiteral("cycling on 05.03.2024")},
        {"sleep", sleep(),
            R"({"type":"sleep_data","id":"n-1","sleepSessionId":"n-1","sleepStart":"2024-03-04T23:10:00.000","sleepEnd":"2024-03-05T07:00:00.000","totalSleepMinutes":420,"sleepQuality":"good","sleepScore":81,"integration":"oura","metadata":{}})",
            R"({"type":"sleep_data","id":"n-1","sleepStart":"2024-03-04T23:10:00.000","sleepEnd":"2024-03-05T07:00:00.000","totalSleepMinutes":420,"sleepQuality":"good"})",
            QStringLiteral("Sleep: 2024-03-04"), QStringLiteral("Sleep on 04.03.2024")},
        {"daily activity", day(),
            R"({"type":"daily_activity","id":"daily_activity_2024-03-05","date":"2024-03-05T00:00:00.000","steps":12000,"activeMinutes":50,"metadata":{}})",
            R"({"type":"daily_activity","date":"2024-03-05T00:00:00.000","steps":12000,"activeMinutes":50})",
            QStringLiteral("Activity: 2024-03-05"), QStringLiteral("Daily activity on 05.03.2024")},
        {"widget", widget(),
            R"({"type":"widget","id":"w-1","widgetId":"w-1","widgetName":"Weekly load","widgetType":"chart","widgetConfig":{"metric":"load"},"metadata":{}})",
            R"({"type":"widget","id":"w-1","widgetName":"Weekly load","widgetType":"chart","widgetConfig":{"metric":"load"}})",
            QStringLiteral("Widget: Weekly load"), QStringLiteral("Widget: Weekly load")},
        {"training template", templ(),
            R"({"type":"training_session_template","id":"t-1","templateId":"t-1","templateName":"4x8 min","phaseCount":9,"metadata":{}})",
            R"({"type":"training_session_template","id":"t-1","templateName":"4x8 min","phaseCount":9})",
            QStringLiteral("Template: 4x8 min"), QStringLiteral("Template: 4x8 min")},
        {"planned session", planned(),
            R"({"type":"planned_training_session","id":"p-1","plannedSessionId":"p-1","sessionName":"Long ride","scheduledDate":"2024-03-09T09:00:00.000","status":"planned","estimatedDurationMinutes":180,"metadata":{}})",
            R"({"type":"planned_training_session","id":"p-1","sessionName":"Long ride","scheduledDate":"2024-03-09T09:00:00.000","status":"planned","estimatedDurationMinutes":180})",
            QStringLiteral("Long ride") + kBullet + QStringLiteral("2024-03-09"),
            QStringLiteral("Long ride on 09.03.2024")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing serialized text instead of parsed maps is what makes key order and the 30000.0
        // spelling part of the check.
        EXPECT_EQ(toJsonText(c.attachment->toJson()), QString::fromUtf8(c.full));
        EXPECT_EQ(toJsonText(c.attachment->toContextJson()), QString::fromUtf8(c.context));
        EXPECT_EQ(c.attachment->getDisplayName(), c.display);
        // The caller's pattern shapes the date in the preview alone: 5 March gives "05.03.2024"
        // here, while the display name keeps "2024-03-05".
        EXPECT_EQ(c.attachment->getPreviewText(QStringLiteral("dd.MM.yyyy")), c.preview);
        // The full form reads back as the same kind with the same full form.
        const auto back = AgentAttachment::fromJson(
            parseJson(toJsonText(c.attachment->toJson())).value().toMap());
        // The lines below take back.value(), so a failed read has to end the test here; the cases
        // after it then do not run.
        ASSERT_TRUE(back.isSuccess()) << back.error().message.toStdString();
        EXPECT_EQ(back.value()->type(), c.attachment->type());
        EXPECT_EQ(toJsonText(back.value()->toJson()), QString::fromUtf8(c.full));
    }
}

TEST(Attachments, reading_derives_the_id_and_refuses_what_does_not_fit)
{
    // The parse result is taken without a check, so the texts passed in must be well-formed JSON
    // objects. A refusal then comes from fromJson and not from the parser.
    const auto read = [](const char *text) {
        return AgentAttachment::fromJson(parseJson(QByteArrayView(text)).value().toMap());
    };
    const auto renamed = read(
        R"({"type":"training_session","id":"other","trainingSessionId":"s-9","startTime":"2024-03-05T10:00:00.000","metadata":{"x":1}})");
    ASSERT_TRUE(renamed.isSuccess());
    // The stored "id" says "other", yet the id follows trainingSessionId.
    EXPECT_EQ(renamed.value()->id(), QStringLiteral("s-9"));
    // Metadata is not carried through a read: {"x":1} goes in and an empty object comes out.
    EXPECT_TRUE(renamed.value()->toJson().value(u"metadata").toMap().isEmpty());

    // The message is a fragment looked for inside the error text, mostly the name of the offending
    // field, so the wording around it may change freely.
    struct Failing
    {
        const char *name;
        const char *json;
        const char *message;
    };
    const Failing failing[] = {
        {"the word sleep", R"({"type":"sleep"})", "Unknown attachment type: sleep"},
        {"no type", R"({"trainingSessionId":"s"})", "type"},
        {"an integer distance",
            R"({"type":"training_session","trainingSessionId":"s","startTime":"2024-03-05T10:00:00.000","distance":3000})",
            "distance"},
        {"a tag that is not an object",
            R"({"type":"sleep_data","sleepSessionId":"n","sleepStart":"2024-03-05T00:00:00.000","sleepEnd":"2024-03-05T07:00:00.000","tags":["x"]})",
            "tags"},
        {"no start", R"({"type":"training_session","trainingSessionId":"s"})", "startTime"},
        {"a bad date", R"({"type":"daily_activity","date":"soon"})", "date"},
    };
    for (const Failing &f : failing) {
        SCOPED_TRACE(f.name);
        const auto r = read(f.json);
        // Guards r.error() below, which has a meaning for a failed result.
        ASSERT_TRUE(r.isFailure());
        EXPECT_TRUE(r.error().message.contains(QLatin1String(f.message)))
            << r.error().message.toStdString();
    }
    // The text form of the enum is its qualified name, unlike the word "sleep_data" that the JSON
    // uses for the same kind.
    EXPECT_EQ(attachmentTypeText(AgentAttachmentType::sleepData),
        QStringLiteral("AgentAttachmentType.sleepData"));
}
