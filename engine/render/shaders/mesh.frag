// Lit (LIT): wrapped Lambert (a soft terminator), a soft Blinn highlight and a sky/ground ambient,
// shadowed by the main light's map (SHADOWED). The colour is the material's times the vertex's,
// times a texture (TEXTURED), or its alpha times an R8 coverage mask (COVERAGE) or a distance
// field's edge (DISTANCE_FIELD); then the emission and the fog (FOG). Each combination is a
// program of its own: a pixel pays only for what its surface uses.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vEdge;
uniform vec4 uColor;
uniform vec3 uEmission;
#if defined(TEXTURED) || defined(COVERAGE) || defined(DISTANCE_FIELD)
uniform sampler2D uTex;
#endif
#ifdef LIT
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uSmoothness;
#endif
#if defined(LIT) || defined(FOG)
uniform vec3 uCameraPos;
#endif
#ifdef FOG
uniform vec3 uFogColor;
uniform vec2 uFog;  // start and end distance
#endif
#ifdef SHADOWED
in vec3 vShadow;
in vec3 vShadowNormal;
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uShadowParams;  // strength, filter step (map units), normal offset (world), depth bias
#endif
out vec4 fragColor;

#ifdef SHADOWED
// Share of the main light that reaches this point: 2 x 2 filtered taps of the shadow map (each
// itself a 2 x 2 blend), so the edge is soft. Outside the map everything is lit. `along` is
// the shadow-space normal's share that moves the point off its surface (the world offset over
// the interpolated normal's length, signed by the face seen).
float LightReaching(float along) {
    vec3 c = vShadow + vShadowNormal * along;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float d = uShadowParams.y * 0.75;
    float z = c.z - uShadowParams.w;
    float sum = texture(uShadowMap, vec3(c.xy + vec2(-d, -d), z)) + texture(uShadowMap, vec3(c.xy + vec2(d, -d), z)) +
                texture(uShadowMap, vec3(c.xy + vec2(-d, d), z)) + texture(uShadowMap, vec3(c.xy + vec2(d, d), z));
    return 1.0 - uShadowParams.x * (1.0 - sum * 0.25);
}
#endif

void main() {
    vec4 base = uColor * vColor;
#if defined(DISTANCE_FIELD)
    base.a *= EdgeCoverage(texture(uTex, vUv).r, vEdge);
#elif defined(COVERAGE)
    base.a *= texture(uTex, vUv).r;
#elif defined(TEXTURED)
    base *= texture(uTex, vUv);
#endif
    vec3 rgb = base.rgb;
#ifdef LIT
    float facing = gl_FrontFacing ? 1.0 : -1.0;
    float inverseLength = inversesqrt(dot(vNormal, vNormal));
    vec3 n = vNormal * (inverseLength * facing);
    vec3 v = normalize(uCameraPos - vWorld);
    float ndl = dot(n, uLightDir);
    float diffuse = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(uLightDir + v);
    float shininess = mix(8.0, 96.0, uSmoothness);
    float highlight = pow(max(dot(n, h), 0.0), shininess) * uSmoothness * 0.5 * smoothstep(0.0, 0.25, ndl);
#ifdef SHADOWED
    float reach = LightReaching(uShadowParams.z * inverseLength * facing);
#else
    float reach = 1.0;
#endif
    rgb = base.rgb * (ambient + uLightColor * diffuse * reach) + uLightColor * highlight * reach;
#endif
    rgb += uEmission;
#ifdef FOG
    float d = length(vWorld - uCameraPos);
    float f = clamp((uFog.y - d) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);
    rgb = mix(uFogColor, rgb, f);
#endif
    fragColor = vec4(rgb, base.a);
}
