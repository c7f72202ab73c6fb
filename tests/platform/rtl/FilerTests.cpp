/*
 * Checks that components written to a binary stream by WriteComponent() come back equal through
 * ReadComponent(), and that damaged streams raise EReadError. The sample classes publish
 * properties of many kinds, and TFrame adds two through DefineProperties(). The shelf, book and
 * library classes decide for themselves which children nest where. A component's properties
 * precede its children in the stream, so references to components can be settled only after the
 * children have been read. FilerTest registers the classes that the reader must create by name,
 * and RootStream() builds the broken streams piece by piece.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"

namespace {

enum class TShade { shLight, shMedium, shDark };
using enum TShade;
// In a stream an enumeration value goes by its name. A name that is not in this list, such as the
// shBright of Damages(), is refused on reading.
RTL_ENUM(TShade, shLight, shMedium, shDark);
using TShades = TSet<TShade>;

// The type of TSample's Partner property. TSample implements it and a plain TComponent does not,
// which the case "reference of the wrong class" relies on.
class IProbeTarget : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{6D0E2A55-3F1B-4C7E-9A21-8B3C5D7E9F10}");
};

// A nested object with defined properties of its own (a list and bytes),
// which records the writer's property path while it writes.
class TFrame : public TPersistent {
    RTL_CLASS(TFrame, TPersistent);

public:
    int Width() const { return width_; }
    void SetWidth(int value) { width_ = value; }
    std::vector<int> marks;
    TBytes picture;
    String pathWhileWriting;

protected:
    // One method serves both directions: each call passes a function that reads, one that writes,
    // and a flag that tells whether there is anything to write. The reading function must take in
    // exactly what the writing one puts out, or the reader loses its place in the stream.
    void DefineProperties(TFiler* filer) override {
        TPersistent::DefineProperties(filer);
        filer->DefineProperty(
            u"Marks",
            [this](TReader& reader) {
                // Reading replaces the marks; without this they would be added to those already
                // there.
                marks.clear();
                reader.ReadListBegin();
                while (!reader.EndOfList()) marks.push_back(reader.ReadInteger());
                reader.ReadListEnd();
            },
            [this](TWriter& writer) {
                // Inside the nested object the path is "Frame.", the prefix that the names of its
                // properties get in the stream.
                pathWhileWriting = writer.PropPath();
                writer.WriteListBegin();
                for (int mark : marks) writer.WriteInteger(mark);
                writer.WriteListEnd();
            },
            !marks.empty());
        // The functions get a stream that holds only this property's bytes, so its Size() is the
        // length of the picture and no count has to be written by hand.
        filer->DefineBinaryProperty(
            u"Picture",
            [this](TStream& stream) {
                picture.resize(static_cast<size_t>(stream.Size()));
                stream.ReadBuffer(picture.data(), stream.Size());
            },
            [this](TStream& stream) { stream.WriteBuffer(picture.data(), static_cast<int64_t>(picture.size())); },
            !picture.empty());
    }

private:
    int width_ = 0;
};

// A width equal to the default is left out of the stream, so the default must match the initial
// value of width_.
RTL_PUBLISHED(TFrame, c) { c.Property("Width", &TFrame::Width, &TFrame::SetWidth).Default(0); }

class TEntry : public TCollectionItem {
    RTL_CLASS(TEntry, TCollectionItem);

public:
    explicit TEntry(TCollection* collection) : TCollectionItem(collection) {}
    const String& Caption() const { return caption_; }
    void SetCaption(const String& value) { caption_ = value; }
    TComponent* Link() const { return link_; }
    void SetLink(TComponent* value) { link_ = value; }

private:
    String caption_;
    // Points to a component that the entry does not own. The reader sets it through SetLink() once
    // the name in the stream has been resolved.
    TComponent* link_ = nullptr;
};

RTL_PUBLISHED(TEntry, c) {
    c.Property("Caption", &TEntry::Caption, &TEntry::SetCaption);
    c.Property("Link", &TEntry::Link, &TEntry::SetLink);
}

// Has one published property for each kind of value under test: numbers, enumeration, set, text,
// variant, nested objects, collection, component and interface references. The nested objects
// belong to it through unique_ptr, while Buddy and Link are plain pointers.
class TSample : public TImplements<TComponent, IProbeTarget> {
    RTL_CLASS(TSample, TComponent);

public:
    explicit TSample(TComponent* owner) : TImplements(owner) {}

    int Count() const { return count_; }
    void SetCount(int value) { count_ = value; }
    TShade Shade() const { return shade_; }
    void SetShade(TShade value) { shade_ = value; }
    TShades Shades() const { return shades_; }
    void SetShades(TShades value) { shades_ = value; }
    bool Flag() const { return flag_; }
    void SetFlag(bool value) { flag_ = value; }
    char16_t Letter() const { return letter_; }
    void SetLetter(char16_t value) { letter_ = value; }
    const String& Title() const { return title_; }
    void SetTitle(const String& value) { title_ = value; }
    double Ratio() const { return ratio_; }
    void SetRatio(double value) { ratio_ = value; }
    int64_t Big() const { return big_; }
    void SetBig(int64_t value) { big_ = value; }
    Variant Extra() const { return extra_; }
    void SetExtra(Variant value) { extra_ = value; }
    // Has no setter, so the reader fills the existing object in place instead of replacing it.
    TFrame* Frame() const { return frame_.get(); }
    TOwnedCollection* Entries() const { return entries_.get(); }
    TStringList* Lines() const { return lines_.get(); }
    // Copies the lines into the list already held; the caller keeps its own list, and lines_ is
    // never exchanged.
    void SetLines(TStringList* value) { lines_->Assign(value); }
    TComponent* Buddy() const { return buddy_; }
    void SetBuddy(TComponent* value) { buddy_ = value; }
    TIntfPtr<IProbeTarget> Partner() const { return partner_; }
    void SetPartner(TIntfPtr<IProbeTarget> value) { partner_ = value; }
    // Counts the calls of Loaded(), which must come once for each component read, children
    // included.
    int loadedCalls = 0;

protected:
    void Loaded() override {
        TComponent::Loaded();
        ++loadedCalls;
    }

private:
    // These initial values must equal the Default() values published below. A property at its
    // default is not written, so a new object has to start out with the same value: were count_ to
    // start at 0, a written 3 would come back as 0.
    int count_ = 3;
    TShade shade_ = shLight;
    TShades shades_;
    bool flag_ = true;
    char16_t letter_ = u'a';
    String title_;
    double ratio_ = 0;
    int64_t big_ = 0;
    Variant extra_;
    std::unique_ptr<TFrame> frame_ = std::make_unique<TFrame>();
    // The collection gets the class of its items, so Add() makes TEntry objects and the tests may
    // cast its results to that type.
    std::unique_ptr<TOwnedCollection> entries_ = std::make_unique<TOwnedCollection>(this, TEntry::StaticClass());
    std::unique_ptr<TStringList> lines_ = std::make_unique<TStringList>();
    TComponent* buddy_ = nullptr;
    TIntfPtr<IProbeTarget> partner_;
};

// Title, Ratio, Big and Extra name no default of their own. The test of the defaults below still
// expects an empty title and zero numbers to be left out.
RTL_PUBLISHED(TSample, c) {
    c.Property("Count", &TSample::Count, &TSample::SetCount).Default(3);
    c.Property("Shade", &TSample::Shade, &TSample::SetShade).Default(shLight);
    c.Property("Shades", &TSample::Shades, &TSample::SetShades).Default(TShades{});
    c.Property("Flag", &TSample::Flag, &TSample::SetFlag).Default(true);
    c.Property("Letter", &TSample::Letter, &TSample::SetLetter).Default(u'a');
    c.Property("Title", &TSample::Title, &TSample::SetTitle);
    c.Property("Ratio", &TSample::Ratio, &TSample::SetRatio);
    c.Property("Big", &TSample::Big, &TSample::SetBig);
    c.Property("Extra", &TSample::Extra, &TSample::SetExtra);
    c.Property("Frame", &TSample::Frame);
    c.Property("Entries", &TSample::Entries);
    c.Property("Lines", &TSample::Lines, &TSample::SetLines);
    c.Property("Buddy", &TSample::Buddy, &TSample::SetBuddy);
    c.Property("Partner", &TSample::Partner, &TSample::SetPartner);
}

// A class that is no component.
class TLoose : public TPersistent {
    RTL_CLASS(TLoose, TPersistent);

public:
    TLoose() = default;
};

// Registered in the fixture all the same, so that a stream naming it gets past the search for the
// class and fails because it is no component.
RTL_PUBLISHED_NONE(TLoose);

// A shelf holds books its owner owns: the stream nests them in the shelf,
// in the shelf's order, and a book read there joins it.
class TShelf : public TComponent {
    RTL_CLASS(TShelf, TComponent);

public:
    using TComponent::TComponent;
    std::vector<TComponent*> books;
    // Reports the books in the order of the vector, which thereby becomes their order in the
    // stream.
    void GetChildren(const TGetChildProc& proc, TComponent*) override {
        for (TComponent* book : books) proc(book);
    }
    // Names no owner for the children read inside the shelf, so they go to the root of the
    // reading, as the nesting test checks.
    TComponent* GetChildOwner() override { return nullptr; }
};

RTL_PUBLISHED_NONE(TShelf);

class TBook : public TComponent {
    RTL_CLASS(TBook, TComponent);

public:
    using TComponent::TComponent;
    TShelf* shelf = nullptr;

protected:
    // While a shelf's children are read, Parent() is that shelf, so each book adds itself in
    // stream order and the order survives the round trip. For a book directly under the library
    // the cast gives null and the book stays loose.
    void ReadState(TReader& reader) override {
        shelf = dynamic_cast<TShelf*>(reader.Parent());
        if (shelf) shelf->books.push_back(this);
        TComponent::ReadState(reader);
    }
};

RTL_PUBLISHED_NONE(TBook);

// Writes what it owns that no shelf holds.
class TLibrary : public TComponent {
    RTL_CLASS(TLibrary, TComponent);

public:
    using TComponent::TComponent;
    // The library owns the shelved books too, so TComponent::GetChildren() reports them as well.
    // They are dropped here because their shelf already reports them; otherwise each would be
    // written twice.
    void GetChildren(const TGetChildProc& proc, TComponent* root) override {
        TComponent::GetChildren(
            [&](TComponent* child) {
                auto* book = dynamic_cast<TBook*>(child);
                if (!book || !book->shelf) proc(child);
            },
            root);
    }
};

RTL_PUBLISHED_NONE(TLibrary);

class FilerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The reader finds a class by the name in the stream, so each class it has to create must
        // be registered. TLibrary is not among them, as its test reads into an instance that
        // already exists.
        RegisterClasses({TSample::StaticClass(), TLoose::StaticClass(), TShelf::StaticClass(), TBook::StaticClass()});
    }

    static TBytes Written(TComponent* root) {
        TBytesStream stream;
        WriteComponent(stream, root);
        return stream.Bytes();
    }
    // With no instance given, the reader creates the root from the class name in the stream. The
    // caller owns the result.
    static std::unique_ptr<TSample> ReadBack(const TBytes& bytes) {
        TBytesStream stream(bytes);
        return std::unique_ptr<TSample>(dynamic_cast<TSample*>(ReadComponent(stream, nullptr)));
    }
    // Looks for the text anywhere in the raw bytes, so a hit inside a longer name counts too.
    static bool Contains(const TBytes& bytes, const std::string& text) {
        return std::string(bytes.begin(), bytes.end()).find(text) != std::string::npos;
    }
};

TEST_F(FilerTest, EveryKindOfPropertyComesBackEqual) {
    TSample source(nullptr);
    source.SetName(u"Root");
    auto* child = new TSample(&source);
    const String longName = u"Child" + String(300, u'x'); // a count of two bytes
    child->SetName(longName);
    child->SetTitle(u"子");
    // Too large for 16 bits; Big, further down, is given a value too large for 32 bits.
    source.SetCount(-70000);
    source.SetShade(shDark);
    source.SetShades({shLight, shDark});
    source.SetFlag(false);
    source.SetLetter(u'字');
    source.SetTitle(u"标题 with \"quotes\"");
    source.SetRatio(-2.5e-7);
    source.SetBig(-5000000000);
    source.SetExtra(Variant(String(u"variant")));
    source.Frame()->SetWidth(640);
    // Marks that need 8, 16 and 32 bits, one of them negative.
    source.Frame()->marks = {1, -300, 70000};
    for (int i = 0; i < 300; ++i) source.Frame()->picture.push_back(static_cast<uint8_t>(i)); // a count of two bytes
    static_cast<TEntry*>(source.Entries()->Add())->SetCaption(u"one");
    auto* second = static_cast<TEntry*>(source.Entries()->Add());
    second->SetCaption(u"two");
    // A reference forward: the entry is read with the root's properties, before the child it names
    // exists. Buddy and Partner below name the same child.
    second->SetLink(child);
    source.Lines()->Add(u"first");
    source.Lines()->Add(String());
    source.SetBuddy(child);
    source.SetPartner(TIntfPtr<IProbeTarget>(child));

    const std::unique_ptr<TSample> copy = ReadBack(Written(&source));
    EXPECT_EQ(copy->Name(), u"Root");
    EXPECT_EQ(copy->Count(), -70000);
    EXPECT_EQ(copy->Shade(), shDark);
    EXPECT_EQ(copy->Shades(), (TShades{shLight, shDark}));
    EXPECT_FALSE(copy->Flag());
    EXPECT_EQ(copy->Letter(), u'字');
    EXPECT_EQ(copy->Title(), source.Title());
    EXPECT_EQ(copy->Ratio(), -2.5e-7);
    EXPECT_EQ(copy->Big(), -5000000000);
    EXPECT_EQ(copy->Extra().AsString(), u"variant");
    EXPECT_EQ(copy->Frame()->Width(), 640);
    EXPECT_EQ(copy->Frame()->marks, (std::vector<int>{1, -300, 70000}));
    EXPECT_EQ(copy->Frame()->picture, source.Frame()->picture);
    ASSERT_EQ(copy->Entries()->Count(), 2);
    EXPECT_EQ(static_cast<TEntry*>(copy->Entries()->Items(1))->Caption(), u"two");
    // The empty second line must survive, hence the two line ends.
    EXPECT_EQ(copy->Lines()->Text(), u"first\n\n");
    ASSERT_EQ(copy->ComponentCount(), 1);
    TComponent* copiedChild = copy->Components(0);
    EXPECT_EQ(copiedChild->Name(), longName);
    EXPECT_EQ(dynamic_cast<TSample*>(copiedChild)->Title(), u"子");
    // The references lead to the child of the copy, not to the one in source.
    EXPECT_EQ(copy->Buddy(), copiedChild);
    EXPECT_EQ(static_cast<TEntry*>(copy->Entries()->Items(1))->Link(), copiedChild);
    // The interface is a base at an address of its own inside TSample, so the child is cast to it
    // before the pointers are compared.
    EXPECT_EQ(copy->Partner().get(), static_cast<IProbeTarget*>(dynamic_cast<TSample*>(copiedChild)));
    EXPECT_EQ(copy->loadedCalls, 1);
    EXPECT_EQ(dynamic_cast<TSample*>(copiedChild)->loadedCalls, 1);
    EXPECT_FALSE(copy->ComponentState().Contains(csLoading));
}

TEST_F(FilerTest, DefaultsAreNotWrittenAndNestedNamesCarryThePath) {
    TSample sample(nullptr);
    TBytes bytes = Written(&sample);
    // "Shades" needs no entry of its own, since the search for "Shade" would find it as well.
    for (const char* name : {"Count", "Shade", "Flag", "Letter", "Title", "Ratio", "Big", "Frame", "Entries", "Lines"})
        EXPECT_FALSE(Contains(bytes, name)) << name;

    sample.Frame()->SetWidth(1);
    sample.Frame()->marks = {2};
    EXPECT_FALSE(Contains(Written(&sample), "Picture")) << "no bytes, nothing written";
    // A single zero byte still counts as data: what decides is whether the picture is empty, not
    // what is in it.
    sample.Frame()->picture = {0};
    bytes = Written(&sample);
    EXPECT_TRUE(Contains(bytes, "Frame.Width"));
    EXPECT_TRUE(Contains(bytes, "Frame.Marks"));
    EXPECT_TRUE(Contains(bytes, "Frame.Picture"));
    EXPECT_EQ(sample.Frame()->pathWhileWriting, u"Frame.");
}

TEST_F(FilerTest, ReferencesOutsideTheRootGoThroughTheRootsOwner) {
    TComponent form(nullptr);
    form.SetName(u"Form");
    auto* sample = new TSample(&form);
    sample->SetName(u"Sample");
    auto* sibling = new TSample(&form);
    sibling->SetName(u"Sibling");
    sample->SetBuddy(sibling);
    // Only sample is the root here. Its sibling lies outside the written tree, so the reference
    // carries the name of the common owner as a prefix.
    const TBytes bytes = Written(sample);
    EXPECT_TRUE(Contains(bytes, "Form.Sibling"));

    // Takes the old sample out of form, so that the copy is the only component called Sample
    // there.
    delete sample;
    TBytesStream stream(bytes);
    // The copy is made with form as its owner, through which "Form.Sibling" is resolved to the
    // sibling that still exists. Since form owns the copy, it is not deleted here.
    auto* copy = dynamic_cast<TSample*>(ReadComponent(stream, nullptr, &form));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Owner(), &form);
    EXPECT_EQ(copy->Name(), u"Sample");
    EXPECT_EQ(copy->Buddy(), sibling);
}

TEST_F(FilerTest, AReferenceThatNamesNothingLeavesThePropertyAlone) {
    TSample source(nullptr);
    source.SetName(u"Root");
    // Shares no owner with source, so its name leads nowhere on reading. That is not an error:
    // Buddy keeps its null, unlike a reference that finds a component of the wrong class.
    TComponent elsewhere(nullptr);
    elsewhere.SetName(u"Elsewhere");
    source.SetBuddy(&elsewhere);
    const std::unique_ptr<TSample> copy = ReadBack(Written(&source));
    EXPECT_EQ(copy->Buddy(), nullptr);
}

// Pieces of damaged streams, written with the writer's own calls.
using TStreamPiece = std::function<void(TWriter&)>;

// Writes the frame of a stream: signature, class name, component name, then the given piece in the
// place of the properties. The two list ends close the properties and the children. A piece that
// writes children of its own passes false for closed and must write the ends itself.
TBytes RootStream(const String& className, const TStreamPiece& properties, bool closed = true) {
    TBytesStream stream;
    TWriter writer(stream);
    writer.WriteBytes("OSC1", 4);
    writer.WriteStr(className);
    writer.WriteStr(u"Root");
    properties(writer);
    if (closed) {
        writer.WriteListEnd();
        writer.WriteListEnd();
    }
    return stream.Bytes();
}

// The message is compared whole, so each case shows that the reader stopped for the expected
// reason and not at some later damage.
struct TDamage {
    const char* name;
    TBytes bytes;
    const char* message;
};

// Each stream has one fault and is otherwise well formed up to it, so that the reader gets as far
// as the check under test.
std::vector<TDamage> Damages() {
    const auto none = [](TWriter&) {};
    TBytes badSignature = RootStream(u"TSample", none);
    badSignature[3] = '0';
    TBytes hugeCount = RootStream(u"TSample", [](TWriter& w) {
        w.WritePropName(u"Title");
        w.WriteValue(vaString);
        // Promises far more text than the stream holds: only the two list ends follow. The reader
        // must report the missing data.
        const uint8_t count[4] = {0xFF, 0xFF, 0xFF, 0x7F};
        w.WriteBytes(count, 4);
    });
    TBytes endlessCount = RootStream(u"TSample", [](TWriter& w) {
        // Stands where a property name would begin, so the reader takes these bytes for the count
        // of that name.
        const uint8_t count[6] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x01};
        w.WriteBytes(count, 6);
    });
    TBytes unknownTag = RootStream(u"TSample", [](TWriter& w) {
        w.WritePropName(u"Count");
        const uint8_t tag = 0xEE;
        w.WriteBytes(&tag, 1);
    });
    return {
        {"signature", badSignature, "Invalid stream format"},
        {"unknown class", RootStream(u"TNothing", none), "Class TNothing not found"},
        {"class that is no component", RootStream(u"TLoose", none), "Invalid class type"},
        {"unknown property", RootStream(u"TSample", [](TWriter& w) {
             w.WritePropName(u"Colour");
             w.WriteInteger(1);
         }), "Property Colour does not exist"},
        {"unknown part of a path", RootStream(u"TSample", [](TWriter& w) {
             // Title is text and has no properties, so the path breaks at its first part, and the
             // message names Title rather than Width.
             w.WritePropName(u"Title.Width");
             w.WriteInteger(1);
         }), "Property Title does not exist"},
        {"text for an integer", RootStream(u"TSample", [](TWriter& w) {
             w.WritePropName(u"Count");
             w.WriteString(u"1");
         }), "Invalid property value"},
        {"integer beyond 32 bits", RootStream(u"TSample", [](TWriter& w) {
             w.WritePropName(u"Count");
             // The writer takes 64 bits, but Count is an int, so the value must be refused and not
             // cut down to 0.
             w.WriteInteger(int64_t(1) << 40);
         }), "Invalid property value"},
        {"unknown enumeration name", RootStream(u"TSample", [](TWriter& w) {
             w.WritePropName(u"Shade");
             w.WriteIdent(u"shBright");
         }), "Invalid property value"},
        {"unknown set element", RootStream(u"TSample", [](TWriter& w) {
             w.WritePropName(u"Shades");
             // A set is written as its element names, ended by an empty string.
             w.WriteValue(vaSet);
             w.WriteStr(u"shBright");
             w.WriteStr(String());
         }), "Invalid property value"},
        {"two letters for a character", RootStream(u"TSample", [](TWriter& w) {
             w.WritePropName(u"Letter");
             w.WriteString(u"ab");
         }), "Invalid property value"},
        {"text for bytes", RootStream(u"TSample", [](TWriter& w) {
             w.WritePropName(u"Frame.Picture");
             w.WriteString(u"00FF");
         }), "Invalid property value"},
        {"collection for a nested object", RootStream(u"TSample", [](TWriter& w) {
             // An empty collection, correct in itself, but Frame is no collection.
             w.WritePropName(u"Frame");
             w.WriteValue(vaCollection);
             w.WriteListEnd();
         }), "Invalid property value"},
        {"reference for a read-only object", RootStream(u"TSample", [](TWriter& w) {
             // The name would resolve to the root, but Frame has no setter that could take a
             // reference.
             w.WritePropName(u"Frame");
             w.WriteIdent(u"Root");
         }), "Invalid property value"},
        {"reference of the wrong class", RootStream(u"TSample", [](TWriter& w) {
             w.WritePropName(u"Partner");
             w.WriteIdent(u"Root.Plain");
             // Ends the root's properties. The child Plain follows with its class, its name and
             // two ends of its own, and the last end closes the root's children. Only then can
             // "Root.Plain" be found, and it turns out not to implement IProbeTarget.
             w.WriteListEnd();
             w.WriteStr(u"TComponent");
             w.WriteStr(u"Plain");
             w.WriteListEnd();
             w.WriteListEnd();
             w.WriteListEnd();
         }, false), "Invalid property value"},
        {"count beyond the data", hugeCount, "Stream read error"},
        {"count beyond 32 bits", endlessCount, "Invalid stream format"},
        {"unknown value tag", unknownTag, "Invalid stream format"},
        {"components nested without end", RootStream(u"TSample", [](TWriter& w) {
             // Ends the root's properties. Each turn then opens a child and ends its properties
             // but not its children, so the next child lies one level deeper. The depth must be
             // refused before the data runs out, which would give another message.
             w.WriteListEnd();
             for (int i = 0; i < 300; ++i) {
                 w.WriteStr(u"TSample");
                 w.WriteStr(u"Child");
                 w.WriteListEnd();
             }
         }, false), "Nesting too deep"},
    };
}

TEST_F(FilerTest, DamagedStreamsRaiseReadErrors) {
    // The case with the child Plain needs this class, so that it fails at the reference and not at
    // an unknown class.
    RegisterClass(TComponent::StaticClass());
    for (const TDamage& damage : Damages()) {
        SCOPED_TRACE(damage.name);
        TBytesStream stream(damage.bytes);
        try {
            // Frees the result should a damaged stream be read without an error; the next line
            // then reports the failure.
            delete ReadComponent(stream, nullptr);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), String(damage.message));
        }
    }
}

// The source has a set, a list, bytes, a collection and a child, so that the cuts fall inside each
// of these forms.
TEST_F(FilerTest, EveryTruncationRaisesAReadError) {
    TSample source(nullptr);
    source.SetName(u"Root");
    source.SetTitle(u"text");
    source.SetShades({shMedium});
    source.Frame()->marks = {5};
    source.Frame()->picture = {1, 2, 3};
    static_cast<TEntry*>(source.Entries()->Add())->SetCaption(u"entry");
    (new TSample(&source))->SetName(u"Child");
    const TBytes bytes = Written(&source);
    // Runs from the empty stream to one byte short of the whole. Even the loss of the last list
    // end must raise an error, and no other exception type will do.
    for (size_t size = 0; size < bytes.size(); ++size) {
        TBytesStream stream(TBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_THROW(delete ReadComponent(stream, nullptr), EReadError) << size << " bytes";
    }
}

TEST_F(FilerTest, AnObjectFreedWhileReadingTakesBackItsReference) {
    // The entries are read twice: those of the first reading are freed before
    // the references are resolved.
    const TBytes bytes = RootStream(u"TSample", [](TWriter& w) {
        for (int reading = 0; reading < 2; ++reading) {
            w.WritePropName(u"Entries");
            w.WriteValue(vaCollection);
            // Opens one entry. Of the two ends below, the first closes the entry and the second
            // the collection.
            w.WriteListBegin();
            w.WritePropName(u"Link");
            w.WriteIdent(u"Root");
            w.WriteListEnd();
            w.WriteListEnd();
        }
    });
    // RootStream() names the component "Root", so each Link refers to the sample itself. If the
    // reference of a freed entry were still waiting, the reader would set a property of an object
    // that is gone.
    const std::unique_ptr<TSample> copy = ReadBack(bytes);
    ASSERT_EQ(copy->Entries()->Count(), 1);
    EXPECT_EQ(static_cast<TEntry*>(copy->Entries()->Items(0))->Link(), copy.get());
}

TEST_F(FilerTest, ChildrenNestAsTheirParentReportsThemAndFindItAsTheReadersParent) {
    TLibrary source(nullptr);
    auto* shelf = new TShelf(&source);
    shelf->SetName(u"Top");
    for (const char16_t* name : {u"B1", u"B2", u"Loose"}) (new TBook(&source))->SetName(name);
    // The shelf gets its books against the order in which the library owns them, so the check
    // below can tell which order the stream followed.
    for (const char16_t* name : {u"B2", u"B1"}) {
        auto* book = static_cast<TBook*>(source.FindComponent(name));
        book->shelf = shelf;
        shelf->books.push_back(book);
    }
    TBytesStream stream(Written(&source));

    TLibrary copy(nullptr);
    // Reads into the given object, which lives on the stack, so the returned pointer is not
    // deleted.
    ReadComponent(stream, &copy);
    // The shelf and three books. The shelved books must not appear a second time directly under
    // the library.
    ASSERT_EQ(copy.ComponentCount(), 4) << "each book once";
    auto* readShelf = static_cast<TShelf*>(copy.FindComponent(u"Top"));
    ASSERT_EQ(readShelf->books.size(), 2u);
    EXPECT_EQ(readShelf->books[0]->Name(), u"B2");
    EXPECT_EQ(readShelf->books[1]->Name(), u"B1");
    EXPECT_EQ(readShelf->books[0]->Owner(), &copy) << "the shelf's children belong to the root";
    EXPECT_EQ(static_cast<TBook*>(copy.FindComponent(u"Loose"))->shelf, nullptr)
        << "after the shelf the reader's parent is the root again";
}

TEST_F(FilerTest, ReadingIntoAnInstanceOfAnotherClassIsRefused) {
    TComponent plain(nullptr);
    TSample sample(nullptr);
    TBytesStream stream(Written(&sample));
    try {
        // The stream holds a TSample. It derives from the class of plain, but plain itself is no
        // TSample and lacks its properties.
        ReadComponent(stream, &plain);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), u"Invalid class type");
    }
}

} // namespace
