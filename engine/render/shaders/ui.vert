// The overlay: screen-space triangles in pixels, y up.
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aEdge;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vEdge;
void main() {
    vUv = aUv;
    vColor = aColor;
    vEdge = aEdge;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
