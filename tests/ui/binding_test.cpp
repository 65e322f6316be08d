// Member binding by name: conversions, lifecycle and the warnings of bad records.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "ui/binding/observable_property.h"
#include "ui/binding/ui_binding.h"

namespace bindtest {

using UIFrame::Binding::BindingInfo;
using UIFrame::Binding::ObservableProperty;
using UIFrame::Binding::UIBinding;

// Checks UIBinding between two registered components: a Wallet whose observable fields are the
// data side, and a Sink offering destinations of many types. A record names both members by the
// strings given in the ENGINE_TYPE blocks, so a registered name and the records that use it must
// change together. The usual path is Info for a record, MakeBinding for an inactive binder,
// BindAll to push the current value, then further wallet changes that must arrive through the
// subscription. LogCapture holds the warnings, which are compared by their full text. The last two
// tests use ObservableProperty without any binding.
enum class Mood { Calm = 0, Happy = 1, Angry = 2 };

class Wallet : public engine::Component {
  public:
    ObservableProperty<long long> money;
    ObservableProperty<double> ratio;
    ObservableProperty<std::string> word;
    ObservableProperty<bool> flag;
    // An empty optional must reach a text member as an empty string, and a filled one as its
    // number, so 12 becomes "12".
    ObservableProperty<std::optional<int>> maybe;
    // Registered like the observable fields but of an ordinary type, so a record that names it is
    // found and then refused for its type.
    int plain = 0;
};

// A UI stand-in with members of many types.
class Sink : public engine::Component {
  public:
    std::string text;
    int i32 = 0;
    std::int8_t i8 = 0;
    unsigned u32 = 0;
    float f32 = 0;
    double f64 = 0;
    bool b = false;
    char ch = 0;
    Mood mood = Mood::Calm;
    std::optional<int> optInt;
    engine::Json any;
    // Backs a getter that has no setter beside it; a record aimed at Stored therefore has nothing
    // to write through.
    long long stored = 0;
    long long Stored() const { return stored; }  // read-only property
    int level = 0;
    int Level() const { return level; }
    void Level(int v) { level = v; }  // writable property
};

}  // namespace bindtest

// ConversionTable depends on this registration when it writes Mood from the number 2 and from the
// name "Happy".
UI_BINDABLE_ENUM(bindtest::Mood, "Mood");

ENGINE_TYPE(bindtest::Wallet, "BindTest.Wallet") {
    using bindtest::Wallet;
    type.Base<engine::Component>()
        .Field("money", &Wallet::money)
        .Field("ratio", &Wallet::ratio)
        .Field("word", &Wallet::word)
        .Field("flag", &Wallet::flag)
        .Field("maybe", &Wallet::maybe)
        .Field("plain", &Wallet::plain);
}

// The expected warnings print this class as Sink, without the BindTest prefix, so renaming the
// class means editing those texts as well.
ENGINE_TYPE(bindtest::Sink, "BindTest.Sink") {
    using bindtest::Sink;
    // Level is registered twice, the casts picking first the getter and then the setter overload.
    // Stored gets a getter alone, and that difference decides which of the two a record can write.
    type.Base<engine::Component>()
        .Field("text", &Sink::text)
        .Field("i32", &Sink::i32)
        .Field("i8", &Sink::i8)
        .Field("u32", &Sink::u32)
        .Field("f32", &Sink::f32)
        .Field("f64", &Sink::f64)
        .Field("b", &Sink::b)
        .Field("ch", &Sink::ch)
        .Field("mood", &Sink::mood)
        .Field("optInt", &Sink::optInt)
        .Field("any", &Sink::any)
        .Method("Stored", &Sink::Stored)
        .Method("Level", static_cast<int (Sink::*)() const>(&Sink::Level))
        .Method("Level", static_cast<void (Sink::*)(int)>(&Sink::Level));
}

namespace bindtest {

class BindingTest : public ::testing::Test {
  protected:
    // Wallet and UI live on separate entities so that a test can destroy one side while the other
    // lives on. Sink and text share an entity and go together.
    void SetUp() override {
        world = std::make_unique<engine::World>();
        world->CreateEmptyScene("Test");
        auto* e = world->CreateEntity("Game");
        wallet = e->AddComponent<Wallet>();
        auto* u = world->CreateEntity("UI");
        sink = u->AddComponent<Sink>();
        text = u->AddComponent<engine::ui::Text>();
    }
    // A binding created without binding on its own.
    UIBinding* MakeBinding(std::vector<BindingInfo> infos) {
        auto* e = world->CreateEntity("Binder");
        // Deactivated before the component is added, because an active entity would bind at once,
        // with the record list still empty. A test that activates the entity later gets the
        // automatic binding with its records in place.
        e->SetActive(false);
        auto* b = e->AddComponent<UIBinding>();
        b->bindingInfos = std::move(infos);
        return b;
    }
    // The data side is always the fixture's wallet; only the UI component and the two member names
    // vary.
    BindingInfo Info(engine::Component* ui, std::string member, std::string observable) {
        return BindingInfo{engine::Ref<engine::Component>(ui), std::move(member),
                           engine::Ref<engine::Component>(wallet), std::move(observable)};
    }
    // The pointers below refer to components inside this world, so they must not be followed once
    // their entity is destroyed.
    std::unique_ptr<engine::World> world;
    Wallet* wallet = nullptr;
    Sink* sink = nullptr;
    engine::ui::Text* text = nullptr;
};

TEST_F(BindingTest, LongToTextPushesAtOnceAndOnRealChangesOnly) {
    // Set before any binding exists, so the "1234" expected below can only come from BindAll
    // pushing the current value.
    wallet->money.Value(1234);
    engine::LogCapture log;
    auto* b = MakeBinding({Info(text, "text", "money")});
    b->BindAll();
    EXPECT_EQ(text->text, "1234");
    // A marker written behind the binding's back: any push would overwrite it, so its survival
    // proves that setting an equal value raised nothing.
    text->text = "touched";
    wallet->money.Value(1234);  // no change, no push
    EXPECT_EQ(text->text, "touched");
    wallet->money.Value(1300);
    EXPECT_EQ(text->text, "1300");
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
}

TEST_F(BindingTest, BindsOnCreationOnceAndBindAllTwiceLeavesOneSubscription) {
    auto* e = world->CreateEntity("Binder");
    e->SetActive(false);
    auto* b = e->AddComponent<UIBinding>();
    b->bindingInfos = {Info(text, "text", "money"), Info(sink, "i32", "money")};
    e->SetActive(true);  // created: binds
    EXPECT_TRUE(b->isFirstBounded);
    // Two records on one property make two subscriptions; they are not merged.
    EXPECT_EQ(wallet->money.SubscriberCount(), 2u);
    b->InitUI();  // the first automatic binding already ran
    EXPECT_EQ(wallet->money.SubscriberCount(), 2u);
    // Each BindAll has to drop the previous subscriptions first. Without that, the count would
    // grow by two per call and every change would be written several times.
    b->BindAll();
    b->BindAll();
    EXPECT_EQ(wallet->money.SubscriberCount(), 2u);
    EXPECT_EQ(b->unbindActions.size(), 2u);
    b->ClearBindings();
    EXPECT_EQ(wallet->money.SubscriberCount(), 0u);
    // While bound, i32 only ever received the untouched money value 0, so finding 0 after this
    // change to 5 shows that the subscription is gone.
    wallet->money.Value(5);
    EXPECT_EQ(sink->i32, 0);
}

TEST_F(BindingTest, DestroyingTheBindingUnsubscribes) {
    auto* b = MakeBinding({Info(text, "text", "money")});
    b->BindAll();
    b->GetEntity()->SetActive(true);  // created: binds once more, replacing the first binding
    // One subscription, not two, confirms that activation replaced the manual binding. It is
    // asserted so that the drop to zero below means something.
    ASSERT_EQ(wallet->money.SubscriberCount(), 1u);
    world->Destroy(b->GetEntity());
    EXPECT_EQ(wallet->money.SubscriberCount(), 0u);
}

TEST_F(BindingTest, DestroyedUiComponentIsNotWrittenAndUnbindAfterTargetGoneIsSafe) {
    auto* b = MakeBinding({Info(sink, "i32", "money")});
    b->BindAll();
    // The binder has an entity of its own, so its subscription outlives the sink. The next money
    // change still reaches the binding, which must notice the dead component.
    world->Destroy(sink->GetEntity());
    wallet->money.Value(9);  // the sink is gone: nothing to write, nothing logged
    world->Destroy(wallet->GetEntity());
    // The unbind actions were made for a property whose owner no longer exists; they must still
    // run through and leave the list empty.
    b->ClearBindings();
    EXPECT_TRUE(b->unbindActions.empty());
}

// Every conversion row, with saturation of out-of-range values and NaN.
TEST_F(BindingTest, ConversionTable) {
    // One capture spans the whole table, so the zero count further down covers all the conversions
    // before it.
    engine::LogCapture log;
    // Every call adds a binder and leaves the earlier ones bound. A later change to ratio or money
    // therefore also goes to members bound before, which several checks below use.
    auto bind = [&](const char* member, const char* observable) {
        auto* b = MakeBinding({Info(sink, member, observable)});
        b->BindAll();
        return b;
    };
    // double -> int truncates toward zero
    wallet->ratio.Value(2.75);
    bind("i32", "ratio");
    EXPECT_EQ(sink->i32, 2);
    // Arrives through the subscription rather than the first push. The result -2, where rounding
    // down would give -3, shows truncation toward zero.
    wallet->ratio.Value(-2.75);
    EXPECT_EQ(sink->i32, -2);
    // NaN and out-of-range values saturate (NaN -> 0)
    wallet->ratio.Value(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(sink->i32, 0);
    wallet->ratio.Value(1e300);
    EXPECT_EQ(sink->i32, std::numeric_limits<int>::max());
    wallet->ratio.Value(-1e300);
    EXPECT_EQ(sink->i32, std::numeric_limits<int>::min());
    // long -> int8 and unsigned saturate too
    wallet->money.Value(300);
    // With 300, the int8 stops at its maximum of 127 while the unsigned takes the value as it is.
    bind("i8", "money");
    bind("u32", "money");
    EXPECT_EQ(sink->i8, 127);
    EXPECT_EQ(sink->u32, 300u);
    // The reverse case: -5 fits the int8 unchanged but lies below the unsigned range, which stops
    // at 0.
    wallet->money.Value(-5);
    EXPECT_EQ(sink->i8, -5);
    EXPECT_EQ(sink->u32, 0u);
    wallet->money.Value(std::numeric_limits<long long>::max());
    EXPECT_EQ(sink->u32, std::numeric_limits<unsigned>::max());
    // numbers between floating types; double beyond float's range saturates
    wallet->ratio.Value(0.5);
    bind("f32", "ratio");
    // Money still holds the largest long long from the check above. A double cannot hold that
    // exactly, so the expected value goes through the same rounding.
    bind("f64", "money");
    EXPECT_FLOAT_EQ(sink->f32, 0.5f);
    EXPECT_DOUBLE_EQ(sink->f64, static_cast<double>(std::numeric_limits<long long>::max()));
    wallet->ratio.Value(1e300);
    EXPECT_EQ(sink->f32, std::numeric_limits<float>::max());
    // number -> char
    wallet->money.Value(65);
    bind("ch", "money");
    EXPECT_EQ(sink->ch, 'A');
    // text of numbers and text
    wallet->ratio.Value(2.75);
    bind("text", "ratio");
    EXPECT_EQ(sink->text, "2.75");
    // enum from a number and from a name; an unknown name is skipped with a warning
    wallet->money.Value(2);
    // Kept in a variable so that it can be cleared before word takes over the same member. Left
    // bound, it would also pass on the later money values 7 and 41.
    auto* byNumber = bind("mood", "money");
    EXPECT_EQ(sink->mood, Mood::Angry);
    byNumber->ClearBindings();
    wallet->word.Value("Happy");
    bind("mood", "word");
    EXPECT_EQ(sink->mood, Mood::Happy);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
    wallet->word.Value("Furious");
    EXPECT_EQ(sink->mood, Mood::Happy);
    EXPECT_EQ(
        log.Count(engine::LogLevel::Warning, "UIBinding 更新 UI 失败: UI[Sink.mood] <- Data[Wallet.word]"),
        1);
    wallet->word.Value("Calm");  // the binding stays
    EXPECT_EQ(sink->mood, Mood::Calm);
    // the engine's own enum: text alignment by name
    wallet->word.Value("LowerRight");
    // The mood binding listens to word too and gets "LowerRight", a name Mood lacks. Warnings are
    // therefore counted before this point, not after it.
    auto* align = MakeBinding({Info(text, "alignment", "word")});
    align->BindAll();
    EXPECT_EQ(text->alignment, engine::ui::TextAnchor::LowerRight);
    // same type and the general JSON type
    wallet->flag.Value(true);
    bind("b", "flag");
    EXPECT_TRUE(sink->b);
    bind("any", "ratio");
    EXPECT_EQ(sink->any, engine::Json(2.75));
    // optional destination and source
    wallet->money.Value(7);
    bind("optInt", "money");
    EXPECT_EQ(sink->optInt, 7);
    wallet->maybe.Value(std::nullopt);
    // Text that the empty optional must replace, which tells writing an empty string apart from
    // skipping the write.
    sink->text = "x";
    bind("text", "maybe");
    EXPECT_EQ(sink->text, "");
    wallet->maybe.Value(12);
    EXPECT_EQ(sink->text, "12");
    // a property with a setter
    wallet->money.Value(41);
    // The same name covers getter and setter; as a destination it must resolve to the overload
    // taking an int, which stores 41 in level.
    bind("Level", "money");
    EXPECT_EQ(sink->level, 41);
}

TEST_F(BindingTest, RecordsThatCannotBindAreSkippedWithTheirWarning) {
    struct Case {
        const char* member;
        const char* observable;
        const char* warning;
    };
    // Each row must give its own warning. The rows b from money and i32 from flag show that bool
    // and numbers do not convert either way, and the blank name shows that a lone space counts as
    // empty.
    const Case cases[] = {
        {"text", "nothing", "UIBinding 找不到可观察属性: UI[Sink.text] <- Data[Wallet.nothing]"},
        {"text", "plain", "UIBinding 目标成员不是 ObservableProperty: UI[Sink.text] <- Data[Wallet.plain]"},
        {"nothing", "money", "UIBinding 找不到 UI 可写成员: UI[Sink.nothing] <- Data[Wallet.money]"},
        {"Stored", "money", "UIBinding 无法为 UI 成员创建 setter: UI[Sink.Stored] <- Data[Wallet.money]"},
        {"b", "money", "UIBinding 创建 UI setter 失败: UI[Sink.b] <- Data[Wallet.money]"},
        {"i32", "flag", "UIBinding 创建 UI setter 失败: UI[Sink.i32] <- Data[Wallet.flag]"},
        {"mood", "flag", "UIBinding 无法为 UI 成员创建 setter: UI[Sink.mood] <- Data[Wallet.flag]"},
        {" ", "money", "UIBinding 成员名不能为空: UI[Sink. ] <- Data[Wallet.money]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        engine::LogCapture log;
        // The faulty record comes first and a good one follows, so every row also proves that a
        // bad record does not end the loop over the list.
        auto* b = MakeBinding({Info(sink, c.member, c.observable), Info(sink, "f64", "money")});
        // Gives f64 a new target each time, 1 in the first pass and 2 in the second, so a value
        // left by the previous row cannot satisfy the check.
        wallet->money.Value(wallet->money.Value() + 1);
        b->BindAll();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, c.warning), 1);
        // The total must be one as well, so neither a second message for the bad record nor one
        // for the good record slips through.
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
        EXPECT_EQ(b->unbindActions.size(), 1u);  // the good record is bound
        EXPECT_EQ(sink->f64, static_cast<double>(wallet->money.Value()));
        // Without this, the binder of an earlier row would keep writing f64 and could hide a
        // failure of the current one.
        b->ClearBindings();
    }
    engine::LogCapture log;
    // With an empty reference there is no type name to print, so the message shows null in its
    // place.
    auto* b = MakeBinding({BindingInfo{engine::Ref<engine::Component>(), "text",
                                       engine::Ref<engine::Component>(wallet), "money"}});
    b->BindAll();
    EXPECT_EQ(log.Count("UIBinding 组件引用不能为空: UI[null.text] <- Data[Wallet.money]"), 1);
}

TEST_F(BindingTest, TypedBindChecksTheValueType) {
    engine::LogCapture log;
    auto* b = MakeBinding({});
    // The template argument has to match the value type of the observable, which is long long.
    // That the destination is an int does not matter, as the second call shows.
    EXPECT_FALSE(b->Bind<int>(Info(sink, "i32", "money")));
    EXPECT_EQ(log.Count("UIBinding 目标成员类型与绑定泛型不匹配: UI[Sink.i32] <- Data[Wallet.money]"), 1);
    EXPECT_TRUE(b->Bind<long long>(Info(sink, "i32", "money")));
}

TEST(ObservableProperty, NaNTwiceRaisesOneChangeAndWithoutNotifyRaisesNone) {
    ObservableProperty<double> p;
    int changes = 0;
    p.OnValueChanged.Add(events::ListenerId::Keyed(&p, &changes),
                         [&](const double&, const double&) { ++changes; });
    // NaN is unequal even to itself, so a plain comparison would report a change both times. Going
    // from 0 to NaN counts as one change, NaN to NaN as none.
    p.Value(std::nan(""));
    p.Value(std::nan(""));
    EXPECT_EQ(changes, 1);
    // Going from NaN to 3 is a real change, yet the listener stays silent while the value is
    // stored.
    p.SetValueWithoutNotify(3);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(p.Value(), 3);
}

TEST(ObservableProperty, SceneDataSetsThePlainValue) {
    auto info = engine::TypeRegistry::Get().Find("BindTest.Wallet");
    ASSERT_NE(info, nullptr);
    Wallet w;
    // The registered field looks through the wrapper: the number goes straight into the property's
    // value, and reading it back gives a plain number too.
    info->FindField("money")->set(static_cast<engine::Object*>(&w), engine::Json(42));
    EXPECT_EQ(w.money.Value(), 42);
    EXPECT_EQ(info->FindField("money")->get(static_cast<engine::Object*>(&w)), engine::Json(42));
}

}  // namespace bindtest
