/*
 * Evaluates a small path language over a document's nodes. A list that starts with one node is
 * replaced step by step: each step is cut from the expression, applied to every node of the
 * current list, and its matches form the next list. Parsing and evaluation alternate, so a syntax
 * error late in the expression throws EXMLXPath only after the steps before it have run.
 */
#include "support/xml/XmlXPath.h"

#include "support/xml/XmlDomUtils.h"
#include "support/xml/XmlNodes.h"

namespace {

// One parsed step: "//item[2]" gives name "item", predicate "2" and descendant true.
struct TStep {
    String name;
    String predicate;
    bool descendant = false;
};

String Message(const char* pattern, const TVarRec& arg) { return Format(String(pattern), {arg}); }

class TXMLXPathEvaluator {
public:
    explicit TXMLXPathEvaluator(const String& expression) : expr_(expression) {}

    TIntfPtr<IXMLNodeList> Evaluate(const TIntfPtr<IXMLNode>& node);

private:
    bool NextStep(TStep& step);
    void EvaluateStep(const TIntfPtr<IXMLNode>& node, const TStep& step, TXMLNodeList& result) const;
    void CollectMatching(TXMLStore& store, TNodeId node, const String& name, TXMLNodeList& list, bool descendant,
                         uint8_t type) const;
    void ApplyPredicate(const TXMLNodeList& candidates, const String& predicate, TXMLNodeList& result) const;

    // A reference, so the expression must outlive the evaluator.
    const String& expr_;
    // Only moves forward, so an evaluator serves a single Evaluate call.
    size_t pos_ = 0;  // 0-based; messages report it 1-based
};

TIntfPtr<IXMLNodeList> TXMLXPathEvaluator::Evaluate(const TIntfPtr<IXMLNode>& node) {
    TIntfPtr<TXMLNodeList> current = MakeIntf<TXMLNodeList>();
    if (expr_.empty()) return current;
    TIntfPtr<IXMLNode> start = node;
    // The slash itself is left for NextStep to consume; here it only moves the start to the
    // document. A node without an owner document stays the start.
    if (expr_[0] == u'/')
        if (TIntfPtr<IXMLNode> doc = node->OwnerDocument()) start = doc;
    current->Add(start);
    TStep step;
    // Goes on when the list has run empty, so the syntax of later steps is still checked.
    while (NextStep(step)) {
        TIntfPtr<TXMLNodeList> next = MakeIntf<TXMLNodeList>();
        for (const TIntfPtr<IXMLNode>& n : *current) EvaluateStep(n, step, *next);
        current = std::move(next);
    }
    return current;
}

bool TXMLXPathEvaluator::NextStep(TStep& step) {
    if (pos_ >= expr_.size()) return false;
    // The caller reuses one step, so every field must be set anew on each call.
    step.descendant = false;
    if (expr_[pos_] == u'/') {
        ++pos_;
        if (pos_ < expr_.size() && expr_[pos_] == u'/') {
            ++pos_;
            step.descendant = true;
        }
    }
    size_t end = expr_.find(u'/', pos_);
    if (end == String::npos) end = expr_.size();
    const String text = expr_.substr(pos_, end - pos_);
    pos_ = end;
    // Also reached by a trailing slash: "a/" throws with position 3.
    if (text.empty()) throw EXMLXPath(Message("Empty element at position %d", static_cast<int>(pos_) + 1));
    const size_t open = text.find(u'[');
    if (open != String::npos) {
        if (text.back() != u']')
            throw EXMLXPath(Message("Invalid syntax at position %d", static_cast<int>(pos_)));
        step.name = text.substr(0, open);
        // For "item[2]", size 7 and open 4 give one character from index 5, "2". Empty brackets
        // count as no predicate.
        step.predicate = text.substr(open + 1, text.size() - open - 2);
    } else if (const size_t close = text.find(u']'); close != String::npos) {
        throw EXMLXPath(Message("Invalid syntax at position %d", static_cast<int>(pos_ - text.size() + close) + 1));
    } else {
        step.name = text;
        step.predicate.clear();
    }
    return true;
}

void TXMLXPathEvaluator::EvaluateStep(const TIntfPtr<IXMLNode>& node, const TStep& step, TXMLNodeList& result) const {
    if (step.name == u".") {
        result.Add(node);
        return;
    }
    // Candidates are gathered for each context node apart, so an index predicate counts within one
    // node's matches: [2] over nodes with three and one matches yields one node.
    const TIntfPtr<TXMLNodeList> candidates = MakeIntf<TXMLNodeList>();
    const TXMLNode& impl = NodeImpl(*node);
    if (step.name.starts_with(u'@'))
        CollectMatching(impl.Store(), impl.Id(), step.name.substr(1), *candidates, step.descendant, ATTRIBUTE_NODE);
    else
        CollectMatching(impl.Store(), impl.Id(), step.name, *candidates, step.descendant, ELEMENT_NODE);
    ApplyPredicate(*candidates, step.predicate, result);
}

void TXMLXPathEvaluator::CollectMatching(TXMLStore& store, TNodeId node, const String& name, TXMLNodeList& list,
                                         bool descendant, uint8_t type) const {
    const bool any = name == u"*";
    const bool attributes = type == ATTRIBUTE_NODE;
    // Works on identifiers, so interface objects are requested for matches only. A matching
    // element is added before its descendants, which keeps document order.
    for (const TNodeId item : store.Items(node, attributes)) {
        if (store.Type(item) == type && (any || store.NameOf(item) == name)) list.Add(WrapNode(store, item));
        if (descendant && !attributes && store.Type(item) == ELEMENT_NODE)
            CollectMatching(store, item, name, list, descendant, type);
    }
    // The node's own attributes come first, then those of the elements below it.
    if (descendant && attributes)
        for (const TNodeId child : store.Items(node, false))
            if (store.Type(child) == ELEMENT_NODE) CollectMatching(store, child, name, list, descendant, type);
}

void TXMLXPathEvaluator::ApplyPredicate(const TXMLNodeList& candidates, const String& predicate,
                                        TXMLNodeList& result) const {
    if (predicate.empty()) {
        for (const TIntfPtr<IXMLNode>& n : candidates) result.Add(n);
        return;
    }
    int index;
    if (TryXmlTextToInt(predicate, index)) {
        if (index <= 0) throw EXMLXPath(Message("Invalid predicate [%s]", predicate));
        // An index beyond the candidates adds nothing and is no error.
        if (index <= candidates.Length()) result.Add(candidates.Item(index - 1));
        return;
    }
    if (!predicate.starts_with(u'@')) throw EXMLXPath(Message("Unsupported predicate [%s]", predicate));
    const String rest = predicate.substr(1);
    // Without "=" the value stays "*", which tests only that the attribute exists. "@id = '7'"
    // gives name "id" and value "7"; quotes are optional, and are removed only as a matching pair.
    String name = rest, value = u"*";
    if (const size_t eq = rest.find(u'='); eq != String::npos) {
        name = Trim(rest.substr(0, eq));
        value = Trim(rest.substr(eq + 1));
        if (value.size() >= 2 && (value[0] == u'\'' || value[0] == u'"') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
    }
    for (const TIntfPtr<IXMLNode>& n : candidates) {
        const TIntfPtr<IXMLNode> attr = n->Attributes()->GetNamedItem(name);
        if (attr && (value == u"*" || attr->NodeValue() == value)) result.Add(n);
    }
}

}  // namespace

// The temporary evaluator lives until the call returns, within the lifetime of the expression. An
// empty expression gives an empty list, not null.
TIntfPtr<IXMLNodeList> EvaluateXPath(const TIntfPtr<IXMLNode>& node, const String& expression) {
    return TXMLXPathEvaluator(expression).Evaluate(node);
}
