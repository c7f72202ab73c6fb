/*
 * Tests collections and their items: order, identifiers, name paths, change notifications and
 * copying. TShape holds a TVertices by value, which creates TVertex items from the class it is
 * given and counts the calls to its Update. TOtherItem serves as an unrelated item class for the
 * copy that must fail.
 */
#include <gtest/gtest.h>

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Collection.h"

namespace {

class TVertex : public TCollectionItem {
    RTL_CLASS(TVertex, TCollectionItem);

public:
    using TCollectionItem::TCollectionItem;
    int X() const { return x_; }
    // Reports a change of this item alone, so the collection's Update receives the item rather
    // than null.
    void SetX(int v) {
        x_ = v;
        Changed(false);
    }
    // Without a name of its own an item shows the base's text, which is the class name "TVertex".
    String DisplayName() const override { return name_.empty() ? TCollectionItem::DisplayName() : name_; }
    void SetDisplayName(const String& v) override {
        name_ = v;
        TCollectionItem::SetDisplayName(v);
    }
    // Copies the fields directly, without calling Changed. A null or foreign source fails the cast
    // and is left to the base, which raises EConvertError.
    void Assign(TPersistent* source) override {
        if (auto* p = dynamic_cast<TVertex*>(source)) {
            x_ = p->x_;
            name_ = p->name_;
        } else {
            TCollectionItem::Assign(source);
        }
    }

private:
    int x_ = 0;
    String name_;
};
RTL_PUBLISHED(TVertex, c) { c.Property("X", &TVertex::X, &TVertex::SetX).Default(0); }

class TOtherItem : public TCollectionItem {
    RTL_CLASS(TOtherItem, TCollectionItem);

public:
    using TCollectionItem::TCollectionItem;
};
RTL_PUBLISHED_NONE(TOtherItem);

// Counts change notifications.
class TVertices : public TOwnedCollection {
public:
    using TOwnedCollection::TOwnedCollection;
    // The casts here and in Items hold only because TShape creates the collection with TVertex as
    // its item class.
    TVertex* Add() { return static_cast<TVertex*>(TCollection::Add()); }
    TVertex* Items(int i) const { return static_cast<TVertex*>(TCollection::Items(i)); }
    int updates = 0;
    TCollectionItem* lastUpdated = nullptr;

protected:
    // The item is null when the change concerns the collection as a whole, as after a bracket of
    // updates.
    void Update(TCollectionItem* item) override {
        ++updates;
        lastUpdated = item;
    }
};

class TShape : public TPersistent {
    RTL_CLASS(TShape, TPersistent);

public:
    TShape() : points_(this, TVertex::StaticClass()) {}
    TVertices* Points() { return &points_; }
    String GetNamePath() const override { return "Shape1"; }

private:
    TVertices points_;
};
// The name given here is where "Points" in the item path "Shape1.Points[1]" comes from.
RTL_PUBLISHED(TShape, c) { c.Property("Points", &TShape::Points); }

// Asks each item for its index in order of position, so 0, 1, 2 means that both agree.
std::vector<int> Indexes(const TVertices& points) {
    std::vector<int> result;
    for (int i = 0; i < points.Count(); ++i) result.push_back(points.Items(i)->Index());
    return result;
}

TEST(CollectionTest, IndexesDisplayNamesAndIds) {
    TShape shape;
    TVertices& points = *shape.Points();
    TVertex* a = points.Add();
    TVertex* b = points.Add();
    // Created last but placed first: the order is now c, a, b with identifiers 2, 0, 1, so
    // position and identifier can be told apart.
    TVertex* c = static_cast<TVertex*>(points.Insert(0));
    EXPECT_EQ(Indexes(points), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(points.Items(0), c);
    EXPECT_EQ(a->Index(), 1);
    EXPECT_EQ((std::vector<int>{a->ID(), b->ID(), c->ID()}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(points.FindItemID(1), b);
    EXPECT_EQ(points.FindItemID(7), nullptr);
    EXPECT_EQ(a->DisplayName(), "TVertex");
    a->SetDisplayName("Start");
    EXPECT_EQ(a->DisplayName(), "Start");
    EXPECT_EQ(a->GetNamePath(), "Shape1.Points[1]");

    // Moves b from position 2 to the front, giving b, c, a.
    b->SetIndex(0);
    EXPECT_EQ(points.Items(0), b);
    EXPECT_EQ(c->Index(), 1);
    points.Delete(0); // b
    EXPECT_EQ(Indexes(points), (std::vector<int>{0, 1}));
    EXPECT_EQ(a->Index(), 1);
    delete c; // an item freed on its own leaves the collection
    EXPECT_EQ(points.Count(), 1);
    EXPECT_EQ(a->Index(), 0);
    EXPECT_THROW(points.Items(1), EListError);
    // The refused insert must leave no item behind and use up no identifier: the count stays 1 and
    // the next item gets 3.
    EXPECT_THROW(points.Insert(5), EListError);
    EXPECT_EQ(points.Count(), 1);
    TVertex* d = points.Add();
    EXPECT_EQ(d->ID(), 3); // identifiers are not reused
}

TEST(CollectionTest, UpdatesWaitForTheLastEndUpdate) {
    TShape shape;
    TVertices& points = *shape.Points();
    TVertex* a = points.Add();
    EXPECT_EQ(points.updates, 1);
    a->SetX(5);
    EXPECT_EQ(points.updates, 2);
    EXPECT_EQ(points.lastUpdated, a);
    // Brackets nest, so the first EndUpdate reports nothing. The two additions and the SetX inside
    // reach Update as a single call without an item.
    points.BeginUpdate();
    points.BeginUpdate();
    points.Add()->SetX(1);
    points.Add();
    points.EndUpdate();
    EXPECT_EQ(points.updates, 2);
    points.EndUpdate();
    EXPECT_EQ(points.updates, 3);
    EXPECT_EQ(points.lastUpdated, nullptr);
    // Three items go, yet only one notification is sent.
    points.Clear();
    EXPECT_EQ(points.Count(), 0);
    EXPECT_EQ(points.updates, 4);
}

TEST(CollectionTest, AssignCopiesItemsAndForeignClassesRaise) {
    TShape from, to;
    from.Points()->Add()->SetX(1);
    from.Points()->Add()->SetX(2);
    to.Points()->Add()->SetX(9);
    // Assign replaces what was there: the item holding 9 is gone and the count is 2, not 3.
    to.Points()->Assign(from.Points());
    ASSERT_EQ(to.Points()->Count(), 2);
    EXPECT_EQ(to.Points()->Items(1)->X(), 2);

    TOwnedCollection others(nullptr, TOtherItem::StaticClass());
    // Constructing an item with a collection adds it there, which is why Items(0) finds it below.
    new TOtherItem(&others);
    try {
        others.Items(0)->Assign(to.Points()->Items(0));
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TVertex to a TOtherItem");
    }
    try {
        from.Assign(nullptr);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a nil to a TShape");
    }
    // A collection without an owner uses its class name as its path, and item paths build on that.
    EXPECT_EQ(others.GetNamePath(), "TOwnedCollection");
    EXPECT_EQ(others.Items(0)->GetNamePath(), "TOwnedCollection[0]");
}

} // namespace
