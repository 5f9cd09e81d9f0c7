// Meshes: placed by uModel, or first bent along a curve (uBendCount > 0).
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
// A mesh bent along a curve (uBendCount frames, 0: not bent): frame i is uBend[4i .. 4i+3] =
// location, right, up, forward; uBendShape = (interval length, source min x, source length,
// 1 when the source is stretched over the interval).
uniform int uBendCount;
uniform vec4 uBendShape;
uniform vec3 uBend[64];
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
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
void main() {
    vec3 position = aPosition;
    vec3 normal = aNormal;
    if (uBendCount > 0) Bend(position, normal);
    vec4 world = uModel * vec4(position, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * normal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
