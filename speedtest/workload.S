/*
 * The speed test's workload as 8086 machine code: a far procedure that runs CX passes of the
 * measured instruction mix, each pass the same sequence of register moves, 8-bit multiplies,
 * shifts, counted loops, calls, stack-frame, memory and segment accesses and repeated string
 * loads. Every result is thrown away; the time the passes take is the measurement, so the
 * instructions, their order and their operand kinds stay exactly as they are here. The image
 * starts at origin 0 and runs with CS = DS = the segment it is loaded at (workload.h).
 *
 * Written for as86, the DOS edition's assembler, which any host has (bin86), after the C
 * preprocessor has put in workload.h's numbers: speedtest/workload.cmake makes the flat image.
 */
#include "speedtest/workload.h"

    .org WORKLOAD_ENTRY
workload_entry:
    /* The caller's three local words become this frame's locals: at SP when a pass begins,
       so at BP+4, BP+6 and BP+8 once the pass has pushed CX and BP. */
    push dx
    push bx
    push ax
    sti
    jcxz no_passes

pass:
    /* The pass count. */
    push cx

    /* Stack frame: read the three locals and write them back. */
    push bp
    mov bp,sp
    mov ax,[bp+4]
    mov bx,[bp+6]
    mov cx,[bp+8]
    mov [bp+4],ax
    mov [bp+6],bx
    mov [bp+8],cx
    pop bp

    /* Register moves. */
    mov ax,#0xFFFF
    mov bx,ax
    mov dx,bx
    mov si,dx
    mov di,si
    mov si,si
    mov dx,si
    mov bx,dx
    mov ax,dx

    /* Arithmetic: the three bodies as calls, then inline in the reverse order. */
    call multiply_by_15
    call shift_subtract_single
    call shift_subtract_counted

    mov dx,ax                   /* shift_subtract_counted */
    mov cl,#4
    shl al,cl
    sub ax,dx

    mov dx,ax                   /* shift_subtract_single */
    shl al,1
    shl al,1
    shl al,1
    shl al,1
    sub ax,dx

    mov dl,#15                  /* multiply_by_15 */
    mul dl

    /* Loops: the subroutine, then the same loop inline. */
    call shift_loop

    mov cx,#256
inline_shift:
    mov al,cl
    shr al,1
    jnc inline_no_carry
inline_no_carry:
    loop inline_shift

    /* Memory: words and bytes through BX, a direct word, segment 0. */
    call memory_mix

    /* Repeated string loads: bytes from A, words from the odd address A + 1. */
    cld
    mov cx,#64
    mov si,#data_a
    rep
    lodsb
    mov cx,#64
    mov si,#data_a+1
    rep
    lodsw

    pop cx
    loop pass

no_passes:
    pop ax
    pop bx
    pop dx
    retf

multiply_by_15:
    mov dl,#15
    mul dl
    ret

shift_subtract_single:
    mov dx,ax
    shl al,1
    shl al,1
    shl al,1
    shl al,1
    sub ax,dx
    ret

shift_subtract_counted:
    mov dx,ax
    mov cl,#4
    shl al,cl
    sub ax,dx
    ret

shift_loop:
    mov cx,#256
shift_loop_next:
    mov al,cl
    shr al,1
    jnc shift_loop_no_carry
shift_loop_no_carry:
    loop shift_loop_next
    ret

memory_mix:
    mov cx,#16
memory_mix_next:
    mov bx,#data_a
    mov ax,[bx]
    mov [bx],ax
    mov ax,[data_b]
    mov [data_b],ax
    mov al,[bx]
    mov [bx],al
    mov al,[bx+1]
    mov [bx+1],al
    push ds
    xor ax,ax
    mov ds,ax
    mov ax,[0x64]
    mov ax,[0x65]
    pop ds
    loop memory_mix_next
    ret

    /* The data the pass reads and writes back: A, 129 bytes from an even address, and the
       word B. Their values do not matter; a varied pattern (byte i is i * 37 + 11, modulo 256)
       lets a test see that they stay. */
    .even
data_a:
    .byte 0x0B,0x30,0x55,0x7A,0x9F,0xC4,0xE9,0x0E,0x33,0x58,0x7D,0xA2,0xC7,0xEC,0x11,0x36
    .byte 0x5B,0x80,0xA5,0xCA,0xEF,0x14,0x39,0x5E,0x83,0xA8,0xCD,0xF2,0x17,0x3C,0x61,0x86
    .byte 0xAB,0xD0,0xF5,0x1A,0x3F,0x64,0x89,0xAE,0xD3,0xF8,0x1D,0x42,0x67,0x8C,0xB1,0xD6
    .byte 0xFB,0x20,0x45,0x6A,0x8F,0xB4,0xD9,0xFE,0x23,0x48,0x6D,0x92,0xB7,0xDC,0x01,0x26
    .byte 0x4B,0x70,0x95,0xBA,0xDF,0x04,0x29,0x4E,0x73,0x98,0xBD,0xE2,0x07,0x2C,0x51,0x76
    .byte 0x9B,0xC0,0xE5,0x0A,0x2F,0x54,0x79,0x9E,0xC3,0xE8,0x0D,0x32,0x57,0x7C,0xA1,0xC6
    .byte 0xEB,0x10,0x35,0x5A,0x7F,0xA4,0xC9,0xEE,0x13,0x38,0x5D,0x82,0xA7,0xCC,0xF1,0x16
    .byte 0x3B,0x60,0x85,0xAA,0xCF,0xF4,0x19,0x3E,0x63,0x88,0xAD,0xD2,0xF7,0x1C,0x41,0x66
    .byte 0x8B
data_a_end:
    if data_a_end-data_a-WORKLOAD_DATA_A_BYTES
    fail
    endif
    .even
data_b:
    .word 0x5AA5
