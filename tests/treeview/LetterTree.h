#pragma once
// A tree whose nodes carry a one-letter name in their user area; the name
// travels with a node through the tree stream, so moved and copied nodes can
// be told apart in any tree.

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Stream.h"
#include "treeview/BaseViewTree.h"

// Nodes carry a one-letter name in their user area, which travels with them between trees.
template <class Tree = TBaseViewTree>
struct TLetterTreeOf {
    Tree tree{nullptr};
    TLetterTreeOf() {
        tree.SetNodeDataSize(1);
        tree.OnSaveNode = [](TBaseViewTree* sender, PViewNode node, TStream& stream) {
            stream.WriteBuffer(sender->NodeData(node), 1);
        };
        tree.OnLoadNode = [](TBaseViewTree* sender, PViewNode node, TStream& stream) {
            stream.ReadBuffer(sender->NodeData(node), 1);
        };
    }
    PViewNode Add(PViewNode parent, char name) {
        PViewNode node = tree.AddChildNode(parent);
        *static_cast<char*>(tree.NodeData(node)) = name;
        return node;
    }
    // "A(B C) D": names with their children in brackets; each index checked on the way.
    std::string Shape(PViewNode parent = nullptr) {
        if (!parent) parent = tree.RootNode();
        std::string text;
        uint32_t index = 0;
        for (PViewNode node = parent->firstChild; node; node = node->nextSibling) {
            EXPECT_EQ(node->index, index++);
            if (!text.empty()) text += ' ';
            text += *static_cast<char*>(tree.NodeData(node));
            if (node->firstChild) text += "(" + Shape(node) + ")";
        }
        return text;
    }
};

using TLetterTree = TLetterTreeOf<>;
