#include <gtest/gtest.h>
#include "support/EngineFixture.hpp"
#include "engine/mesh/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/TextMesh3D.hpp"

using namespace Engine;

namespace {

class TextMesh3DTest : public WyrmTest::EngineFixture {
protected:
    TextMesh3D* Label(const std::string& text, float size = 2.f) {
        GameObject* g = Make("WallNumber");
        auto* t = g->AddComponent<TextMesh3D>();
        t->text = text;
        t->characterSize = size;
        t->Refresh();
        return t;
    }
};

TEST_F(TextMesh3DTest, BuildsOutlineUnderTextFromTheDistanceFieldAtlas) {
    TextMesh3D* t = Label("x2");
    const Mesh& m = *t->mesh();
    ASSERT_EQ(m.subMeshCount(), 2);
    EXPECT_EQ(m.submeshes[0].size(), 2u * 6);  // one quad per glyph, cut wider
    EXPECT_EQ(m.submeshes[1].size(), 2u * 6);
    EXPECT_EQ(m.vertexCount(), 2u * 2 * 4);
    auto* r = t->GetComponent<MeshRenderer>();
    ASSERT_EQ(r->materials.size(), 2u);
    for (auto& mat : r->materials) {
        EXPECT_TRUE(mat->coverageTexture);
        EXPECT_EQ(mat->shader, ShaderKind::Unlit);
        EXPECT_EQ(mat->mainTexture, Font::Default()->atlas());
        EXPECT_TRUE(mat->mainTexture->distanceField());
    }
    EXPECT_EQ(t->GetComponent<MeshFilter>()->mesh, t->mesh());
    EXPECT_EQ(r->materials[0]->color, t->outlineColor);
    EXPECT_EQ(r->materials[1]->color, t->color);
    // The text is cut on the glyphs' outline, the outline further out; wider goes further.
    EXPECT_FLOAT_EQ(r->materials[1]->distanceEdge, 0.5f);
    const float narrow = r->materials[0]->distanceEdge;
    EXPECT_LT(narrow, 0.5f);
    t->outlineWidth *= 2.f;
    t->Refresh();
    EXPECT_LT(r->materials[0]->distanceEdge, narrow);

    t->outlineWidth = 0.f;
    t->Refresh();
    EXPECT_EQ(t->mesh()->subMeshCount(), 1);
    EXPECT_EQ(r->materials.size(), 1u);
}

struct AnchorCase {
    TextAnchor anchor;
    float left, right;  // expected block extent relative to its width: left edge, right edge
    float bottom, top;  // relative to its height
    friend void PrintTo(const AnchorCase& c, std::ostream* os) { *os << "anchor " << int(c.anchor); }
};

class TextMesh3DAnchorTest : public TextMesh3DTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(TextMesh3DAnchorTest, OriginSitsAtTheAnchorOfTheBlock) {
    const AnchorCase c = GetParam();
    GameObject* g = Make("Pad");
    auto* t = g->AddComponent<TextMesh3D>();
    t->text = "88";
    t->characterSize = 1.f;
    t->outlineWidth = 0.f;
    t->anchor = c.anchor;
    t->Refresh();
    const Bounds& b = t->textBounds();
    float w = b.size().x, h = b.size().y;
    EXPECT_NEAR(b.min().x, c.left * w, 0.1f);  // ink starts after the side bearing
    EXPECT_NEAR(b.max().x, c.right * w, 0.1f);
    EXPECT_NEAR(b.min().y, c.bottom * h, 0.3f);
    EXPECT_NEAR(b.max().y, c.top * h, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextMesh3DAnchorTest,
                         ::testing::Values(AnchorCase{TextAnchor::MiddleCenter, -0.5f, 0.5f, -0.5f, 0.5f},
                                           AnchorCase{TextAnchor::LowerLeft, 0.f, 1.f, 0.f, 1.f},
                                           AnchorCase{TextAnchor::UpperRight, -1.f, 0.f, -1.f, 0.f}));

TEST_F(TextMesh3DTest, SizeScalesTheGlyphsAndNewTextRebuilds) {
    TextMesh3D* small = Label("5", 1.f);
    TextMesh3D* big = Label("5", 4.f);
    EXPECT_NEAR(big->textBounds().size().y, small->textBounds().size().y * 4.f, 1e-3f);
    uint64_t v = big->mesh()->version();
    big->text = "-15";
    Frames(1);
    EXPECT_EQ(big->mesh()->version(), v);  // nothing drew or read it
    big->GetComponent<MeshFilter>()->Prepare();
    EXPECT_GT(big->mesh()->version(), v);
    EXPECT_EQ(big->mesh()->submeshes[1].size(), 3u * 6);
}

// Labels are built for whoever draws or reads them: a run that draws nothing lays out no text.
TEST_F(TextMesh3DTest, LabelIsBuiltWhenFirstPreparedOrRead) {
    for (bool prepare : {true, false}) {
        GameObject* g = Make("Pad");
        auto* t = g->AddComponent<TextMesh3D>();
        t->text = "25";
        Frames(2);
        EXPECT_TRUE(t->mesh()->vertices.empty());
        auto* filter = g->GetComponent<MeshFilter>();
        if (prepare)
            filter->Prepare();
        else
            filter->Read();
        EXPECT_EQ(t->mesh()->submeshes[1].size(), 2u * 6);
    }
}

TEST_F(TextMesh3DTest, FaceCameraTurnsTheLabelToTheCamera) {
    TextMesh3D* t = Label("10");
    t->faceCamera = true;
    Quaternion cam = Euler(30.f, 45.f, 0.f);
    TextMesh3D::SetCameraRotationSource([cam]() -> std::optional<Quaternion> { return cam; });
    Frames(1);
    EXPECT_TRUE(Approximately(t->transform()->rotation(), cam, 1e-4f));
}

}  // namespace
