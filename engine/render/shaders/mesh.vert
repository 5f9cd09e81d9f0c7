// Meshes, one draw for many instances: each placed by its own model matrix and, first, bent along
// its own curve (BEND_CURVES) or along the frames of one curve (BEND_FRAMES). Which of these, and
// what the fragment stage needs (SHADOWED: the shadow map's coordinates), is chosen by the
// defines the program is built with.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
// Per instance: the model matrix's columns, then a cubic Bezier curve (control points, and the
// ups at its ends) for BEND_CURVES.
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
#ifdef BEND_CURVES
layout(location = 8) in vec3 aCurve0;
layout(location = 9) in vec3 aCurve1;
layout(location = 10) in vec3 aCurve2;
layout(location = 11) in vec3 aCurve3;
layout(location = 12) in vec3 aUp0;
layout(location = 13) in vec3 aUp1;
#endif
// The distance-field edge of glyphs (per vertex for merged labels, else the material's).
layout(location = 14) in float aEdge;
uniform mat4 uViewProj;
#if defined(BEND_CURVES) || defined(BEND_FRAMES)
// The source's extent: (interval length, source min x, source length, 1 when the source is
// stretched over the interval). BEND_CURVES stretches x from uBendShape.y over uBendShape.z
// along the instance's curve.
uniform vec4 uBendShape;
#endif
#ifdef BEND_FRAMES
// A mesh bent along uBendCount frames of a curve: frame i is uBend[4i .. 4i+3] = location,
// right, up, forward.
uniform int uBendCount;
uniform vec3 uBend[64];
#endif
#ifdef SHADOWED
// World to shadow-map clip space (an orthographic view: w stays 1).
uniform mat4 uShadowMatrix;
out vec3 vShadow;        // the point in the map: xy its place, z its depth, all 0..1
out vec3 vShadowNormal;  // the world normal as the map sees it, scaled as vShadow is
#endif
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vEdge;

#ifdef BEND_CURVES
// The frame at t of the instance's curve, as the CPU's BezierFrame makes it.
void Bend(inout vec3 position, inout vec3 normal) {
    float t = uBendShape.z > 0.0 ? clamp((position.x - uBendShape.y) / uBendShape.z, 0.0, 1.0) : 0.0;
    float u = 1.0 - t;
    vec3 l = u * u * u * aCurve0 + 3.0 * u * u * t * aCurve1 + 3.0 * u * t * t * aCurve2 + t * t * t * aCurve3;
    vec3 d = 3.0 * u * u * (aCurve1 - aCurve0) + 6.0 * u * t * (aCurve2 - aCurve1) + 3.0 * t * t * (aCurve3 - aCurve2);
    if (dot(d, d) < 1e-12) d = aCurve3 - aCurve0;
    vec3 f = dot(d, d) < 1e-12 ? vec3(0.0, 0.0, 1.0) : normalize(d);
    vec3 r = cross(aUp0 + (aUp1 - aUp0) * t, f);
    if (dot(r, r) < 1e-12) r = cross(abs(f.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(0.0, 0.0, 1.0), f);
    r = normalize(r);
    vec3 up = cross(f, r);
    vec3 n = f * normal.x + up * normal.y - r * normal.z;
    float n2 = dot(n, n);
    position = l + up * position.y - r * position.z;
    normal = n2 > 1e-20 ? n * inversesqrt(n2) : n;
}
#endif

#ifdef BEND_FRAMES
void Bend(inout vec3 position, inout vec3 normal) {
    float offset = position.x - uBendShape.y;
    float d = uBendShape.w > 0.5 ? (uBendShape.z > 0.0 ? offset / uBendShape.z : 0.0) * uBendShape.x : offset;
    int k = uBendCount - 1;
    float u = uBendShape.x > 0.0 && k > 0 ? d * (float(k) / uBendShape.x) : 0.0;
    vec3 l, r, up, f;
    if (u > 0.0 && u < float(k)) {
        int j = int(u);
        float t = u - float(j);
        l = uBend[4 * j] + (uBend[4 * j + 4] - uBend[4 * j]) * t;
        r = uBend[4 * j + 1] + (uBend[4 * j + 5] - uBend[4 * j + 1]) * t;
        up = uBend[4 * j + 2] + (uBend[4 * j + 6] - uBend[4 * j + 2]) * t;
        f = uBend[4 * j + 3] + (uBend[4 * j + 7] - uBend[4 * j + 3]) * t;
    } else {
        // Before the start and past the end the curve carries on straight.
        bool past = k > 0 && u >= float(k);
        int j = past ? k : 0;
        r = uBend[4 * j + 1];
        up = uBend[4 * j + 2];
        f = uBend[4 * j + 3];
        l = uBend[4 * j] + f * (past ? d - uBendShape.x : d);
    }
    vec3 n = f * normal.x + up * normal.y - r * normal.z;
    float n2 = dot(n, n);
    position = l + up * position.y - r * position.z;
    normal = n2 > 1e-20 ? n * inversesqrt(n2) : n;
}
#endif

void main() {
    vec3 position = aPosition;
    vec3 normal = aNormal;
#if defined(BEND_CURVES) || defined(BEND_FRAMES)
    Bend(position, normal);
#endif
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    // Normals by the cofactors of the model's 3 x 3 part: its inverse transpose up to a factor.
    vec3 c0 = model[0].xyz, c1 = model[1].xyz, c2 = model[2].xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    float mirrored = dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0;
    vec4 world = model * vec4(position, 1.0);
    vWorld = world.xyz;
    vNormal = cofactor * normal * mirrored;
#ifdef SHADOWED
    // Affine, so interpolating it across a triangle is exact.
    vShadow = (uShadowMatrix * world).xyz * 0.5 + 0.5;
    vShadowNormal = mat3(uShadowMatrix) * vNormal * 0.5;
#endif
    vUv = aUv;
    vColor = aColor;
    vEdge = aEdge;
    gl_Position = uViewProj * world;
}
